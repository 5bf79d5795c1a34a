#pragma once

// The case details as people read and type them: dates as "ДД.ММ.ГГГГ", the person's
// full name, the kind of chart, and what is wrong with details before they are kept.

#include <optional>

#include <QDate>
#include <QString>
#include <QStringView>

#include "casedetails.h"

namespace chart {

// "17.12.2026"; an invalid date gives an empty text.
QString dateText(const QDate &date);

// The date a text "ДД.ММ.ГГГГ" names (blanks at both ends ignored; the day and the
// month may have one digit), within MinCaseYear..MaxCaseYear. An empty text is no
// date, an empty QDate; a text that is not such a date gives nothing.
std::optional<QDate> parseDateText(QStringView text);

// "Фамилия Имя Отчество": the parts that are given, trimmed, one blank between them.
QString personName(const CaseDetails &details);

// "Посмертная карта" or "Прижизненная карта".
QString kindName(ChartKind kind);

// What is wrong with the details, in the words of a message ("номер дела длиннее
// 200 знаков"), or an empty text when nothing is: every text within its length, every
// date valid and within the years, a year of birth within them or 0, and a year of birth
// that agrees with the date of birth when both are given.
QString checkCaseDetails(const CaseDetails &details);

} // namespace chart
