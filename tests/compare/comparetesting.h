#pragma once

// What the comparison's tests share: charts written as a person reads them, tooth by
// tooth in the FDI numbering, each tooth in a short notation.
//
//   ""       a tooth seen and left unmarked (untreated)
//   "A"      a status code alone: A, B, C, Ск, Kс, Кж, Ф, Пл, Кр, О, Оу
//   "Пб+К"   marks joined by "+": the filling and the caries row by their codes,
//            anything else in the status row ("B+Пб")
//   "?"      "нет сведений"

#include <QMap>
#include <QString>
#include <QStringList>

#include "casedetails.h"
#include "chartfile.h"
#include "chartmodel.h"

namespace comparetesting {

// The chart's tooth index of an FDI number.
inline int toothNumbered(int fdi)
{
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
        if (chart::fdiNumber(tooth) == fdi)
            return tooth;
    return -1;
}

inline void setTooth(chart::ChartRecord &record, int fdi, const QString &notation)
{
    const int tooth = toothNumbered(fdi);
    for (int row = 0; row < chart::RowCount; ++row)
        record.cells[chart::cellIndex(tooth, row)].clear();
    record.unknownTeeth.reset(tooth);
    if (notation == u"?") {
        record.unknownTeeth.set(tooth);
        return;
    }
    for (const QString &mark : notation.split(u'+', Qt::SkipEmptyParts)) {
        const int row = mark == u"Пб" ? chart::FillingRow : mark == u"К" ? chart::CariesRow : chart::StatusRow;
        record.cells[chart::cellIndex(tooth, row)] = mark;
    }
}

// A chart of the kind with the teeth given; every other tooth untreated, or "нет
// сведений" when othersUnknown.
inline chart::ChartRecord chartOf(chart::ChartKind kind, const QMap<int, QString> &teeth, bool othersUnknown = false)
{
    chart::ChartRecord record;
    record.details.kind = kind;
    if (othersUnknown)
        record.unknownTeeth.set();
    for (auto it = teeth.begin(); it != teeth.end(); ++it)
        setTooth(record, it.key(), it.value());
    return record;
}

// The grey crown's code, whose K is Latin.
inline QString greyCrown()
{
    return QString::fromUtf16(u"K\u0441");
}

} // namespace comparetesting
