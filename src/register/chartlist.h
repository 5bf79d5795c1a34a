#pragma once

// The register's list of charts, kept compactly: a register of a bureau holds a hundred
// thousand charts, and a QString for each text of each chart (at least 48 bytes of heap
// apiece) made the list more than twice what it holds. Here a chart is a row of numbers,
// its case number and person's name are pieces of one text shared by all rows, and the
// experts and logins, which are few and come again and again, are kept once each.

#include <cstdint>
#include <iterator>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "casedetails.h"

namespace chartregister {

// A chart in the register's list, as its latest version has it.
struct ChartSummary {
    qint64 id = 0;
    chart::ChartKind kind = chart::ChartKind::PostMortem;
    QString caseNumber;
    QString personName; // "Фамилия Имя Отчество" of an ante-mortem chart
    QDate date;         // post-mortem: the examination; ante-mortem: the day missing
    QString expert;
    int latestVersion = 0;
    QDateTime savedAt;
    QString savedBy;

    friend bool operator==(const ChartSummary &, const ChartSummary &) = default;
};

class ChartList
{
public:
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // A chart whole, its texts copied out.
    ChartSummary at(qsizetype row) const;
    ChartSummary first() const { return at(0); }

    // A chart's values without copying any text: what the window's table and filters
    // read for every row.
    qint64 id(qsizetype row) const { return m_rows[row].id; }
    chart::ChartKind kind(qsizetype row) const { return chart::ChartKind(m_rows[row].kind); }
    QStringView caseNumber(qsizetype row) const
    {
        const Row &r = m_rows[row];
        return QStringView(m_texts).mid(r.textStart, r.caseLength);
    }
    QStringView personName(qsizetype row) const
    {
        const Row &r = m_rows[row];
        return QStringView(m_texts).mid(r.textStart + r.caseLength, r.personLength);
    }
    QDate date(qsizetype row) const;
    const QString &expert(qsizetype row) const { return m_names[m_rows[row].expert]; }
    int latestVersion(qsizetype row) const { return m_rows[row].version; }
    QDateTime savedAt(qsizetype row) const;
    // The moment as a number that orders as the moments do, for sorting: made into a
    // QDateTime for each of two million comparisons, the moments took most of a sort.
    qint64 savedAtOrder(qsizetype row) const { return m_rows[row].savedAtMs; }
    // The same of the date: no date before every day.
    qint32 dateOrder(qsizetype row) const { return m_rows[row].julianDay; }
    const QString &savedBy(qsizetype row) const { return m_names[m_rows[row].savedBy]; }
    // The index of a row's expert among names(), equal for equal experts: the filter by
    // expert compares these instead of the names.
    quint32 expertIndex(qsizetype row) const { return m_rows[row].expert; }
    // Every expert and login of the list, each once, in no particular order.
    const QStringList &names() const { return m_names; }
    // The index of the name in names(), or -1 when no chart has it.
    qsizetype nameIndex(const QString &name) const { return m_nameIndex.value(name, -1); }

    // The texts must fit: a case number and a person's name of at most 65535 characters
    // each (the register allows far fewer).
    void append(qint64 id, chart::ChartKind kind, QStringView caseNumber, QStringView personName, const QDate &date,
                QStringView expert, int latestVersion, const QDateTime &savedAt, QStringView savedBy);
    void append(const ChartSummary &summary);
    void sortById();
    // Gives back what growing by appends left over.
    void squeeze();

    friend bool operator==(const ChartList &a, const ChartList &b);

    // Walks the charts whole, as at() gives them.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ChartSummary;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ChartSummary;

        const_iterator(const ChartList *list, qsizetype row) : m_list(list), m_row(row) {}
        ChartSummary operator*() const { return m_list->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        const ChartList *m_list;
        qsizetype m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // 48 bytes a chart.
    struct Row {
        qint64 id;
        qint64 savedAtMs;  // since the epoch, UTC; INT64_MIN: not known
        quint32 textStart; // in m_texts: the case number, the person's name right after it
        qint32 julianDay;  // of the date; INT32_MIN: no date
        qint32 version;
        quint32 expert;  // in m_names
        quint32 savedBy; // in m_names
        quint16 caseLength;
        quint16 personLength;
        quint8 kind;
    };
    quint32 intern(QStringView name);

    QList<Row> m_rows;
    QString m_texts;
    QStringList m_names;
    QHash<QString, qsizetype> m_nameIndex;
};

// The list's line of a chart, as the register keeps it in charts.summary: the chart's
// id, its kind (0 post-mortem, 1 ante-mortem), case number, latest version, who saved it
// and when, the person's surname, given name and patronymic, the date the list shows
// ("ГГГГ-ММ-ДД" or nothing) and the expert, in that order, each after the one before
// and U+001F, which no text of a version may hold. One value a chart instead of eleven:
// each value read costs the database's driver an allocation or two.
inline constexpr QChar SummarySeparator = QChar(0x1f);
inline constexpr int SummaryFieldCount = 11;

// Takes one such line apart, checks each field and appends the chart to the list; the
// line is read as any tool may have written it. Returns what is wrong with the line, the
// list left as it was, or an empty text. `id` is set to the chart's id, or to 0 when the
// line is too damaged to tell whose it is. `personName` is where the person's name is
// made, kept by the caller from one line to the next so that its memory is made once.
QString appendSummaryLine(ChartList &list, QStringView line, qint64 &id, QString &personName);

} // namespace chartregister
