#include "comparecommand.h"

#include <QFileInfo>

#include "candidateload.h"
#include "chartfile.h"
#include "commandline.h"
#include "comparetext.h"
#include "filestore.h"
#include "matchmodels.h"

namespace {

// A field's text with whatever would split the line or the field made a blank: the C0
// and C1 controls (the TAB, the line feed, NEL), and the Unicode line and paragraph
// separators, which some readers of lines take for line ends.
QString oneField(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return text;
}

struct QueryChart {
    chart::ChartRecord record;
    QString failure;
};

QueryChart chartOfFile(const QString &fileName)
{
    QueryChart query;
    const chart::ChartFileResult read = chart::readChartFile(fileName);
    if (!read.ok())
        query.failure = chart::chartFileOpenMessage(fileName, read) + u'.';
    else
        query.record = read.record;
    return query;
}

// The one chart of the case, of either kind, in the version asked for.
QueryChart chartOfCase(chartregister::ChartRegister &chartRegister, const QString &caseNumber, int version)
{
    QueryChart query;
    const chartregister::ListResult list = chartRegister.listCharts();
    if (!list.ok()) {
        query.failure = list.message;
        return query;
    }
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < list.charts.size(); ++row)
        if (list.charts.caseNumber(row) == caseNumber)
            rows.append(row);
    if (rows.isEmpty()) {
        query.failure = QStringLiteral("В картотеке нет карт по делу %1.").arg(files::quotedText(caseNumber));
        return query;
    }
    // A case may have a chart of each kind (the remains and the record of the person
    // they turned out to be): which to compare is not guessed.
    if (rows.size() > 1) {
        query.failure = QStringLiteral("По делу %1 в картотеке есть и посмертная, и прижизненная карта. Выгрузите "
                                       "нужную (--export с --case) и укажите её файл.")
                            .arg(files::quotedText(caseNumber));
        return query;
    }
    const chartregister::LoadResult loaded = chartRegister.loadChart(list.charts.id(rows[0]), version);
    if (!loaded.ok())
        query.failure = loaded.message;
    else
        query.record = loaded.record;
    return query;
}

} // namespace

bool namesChartFile(const QString &argument)
{
    return argument.endsWith(QLatin1StringView(chart::ChartFileSuffix), Qt::CaseInsensitive)
        || QFileInfo(argument).isFile();
}

QString candidateLines(const compare::CandidateSet &candidates, const std::vector<compare::RankedCandidate> &ranked)
{
    // The window's own list gives the texts, so that a script reads what the expert sees.
    CandidateListModel list;
    list.setRanking(&candidates, ranked);
    const QLocale forScripts = QLocale::c();
    QStringList fields;
    for (int column = 0; column < list.columnCount(); ++column)
        fields.append(oneField(list.headerData(column, Qt::Horizontal).toString()));
    QString lines = fields.join(u'\t') + u'\n';
    for (int row = 0; row < list.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < list.columnCount(); ++column)
            fields.append(oneField(column == CandidateListModel::ScoreColumn
                                       ? comparetext::scoreText(ranked[std::size_t(row)].score(), forScripts)
                                       : list.index(row, column).data().toString()));
        lines += fields.join(u'\t') + u'\n';
    }
    return lines;
}

CompareResult compareWithRegister(chartregister::ChartRegister &chartRegister, const CommandLine &line)
{
    CompareResult result;
    const QueryChart query = namesChartFile(line.path) ? chartOfFile(line.path)
                                                       : chartOfCase(chartRegister, line.path, line.chartVersion);
    if (!query.failure.isEmpty()) {
        result.failure = query.failure;
        return result;
    }
    compare::CandidateLoad load =
        compare::loadCandidates(chartRegister, comparetext::otherKind(query.record.details.kind));
    if (!load.ok()) {
        result.failure = load.message;
        return result;
    }
    // As the search window ranks them: the register's own population weighs what agrees.
    const compare::FeatureWeights weights = compare::FeatureWeights::fromCandidates(load.candidates);
    result.lines = candidateLines(load.candidates, compare::rankCandidates(compare::queryOf(query.record),
                                                                           load.candidates, weights,
                                                                           line.compareSettings));
    return result;
}
