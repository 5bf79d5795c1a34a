#pragma once

// What a chart says about its case besides the teeth: which kind of chart it is, the
// numbers the bureau gives it, and, for a chart made from a missing person's dental
// record, who the person is and where the record came from. The chart file keeps it,
// the page prints its numbers, the register files the chart under it.

#include <bitset>

#include <QDate>
#include <QString>

#include "chartmodel.h"

namespace chart {

enum class ChartKind {
    PostMortem,  // "Посмертная карта": made from the remains
    AnteMortem,  // "Прижизненная карта": made from a missing person's dental record
};

// The longest text of any of the fields below but the notes, and of the notes, in UTF-16
// code units. A number or a name longer than a line of the form is a mistake, and the
// register keeps them in columns of its own.
constexpr int MaxCaseTextLength = 200;
constexpr int MaxCaseNotesLength = 4000;
// The years a date or a year of birth may fall in; anything outside is a typing error.
constexpr int MinCaseYear = 1800;
constexpr int MaxCaseYear = 2200;

struct CaseDetails {
    ChartKind kind = ChartKind::PostMortem;
    QString caseNumber;        // номер дела или экспертизы
    QString appendixNumber;    // printed after "Приложение №"
    QString conclusionNumber;  // printed after "к заключению эксперта ( к акту ) №"
    QDate examinedOn;          // post-mortem: the date of the examination
    QString surname, givenName, patronymic; // ante-mortem: the missing person
    QDate birthDate;           // ante-mortem: the date of birth, or when only
    int birthYear = 0;         //   the year is known, that (0: not known)
    QDate missingOn;           // ante-mortem: the date the person went missing
    QString source;            // ante-mortem: the clinic or dentist the record came from
    QDate sourceDate;          //   and the date of that record
    QString notes;

    // Nothing entered at all: a chart that is just teeth, as every chart was before
    // charts had details, and is still written in the file's first version.
    bool isEmpty() const { return *this == CaseDetails(); }

    friend bool operator==(const CaseDetails &, const CaseDetails &) = default;
};

// The teeth of which nothing is known ("нет сведений"), by the chart's tooth index: the
// tooth is missing from the remains or the record does not show it. Such a tooth has no
// marks, which is not the same as a tooth seen and found sound.
using UnknownTeeth = std::bitset<ToothCount>;

} // namespace chart
