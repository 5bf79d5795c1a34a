#pragma once

// How a comparison of two charts is named on the screen and on the page: the outcome of
// a tooth as a symbol and a word (a colour alone would be lost in black-and-white print
// and to a colour-blind reader), the ages and the settings of a search.

#include <array>
#include <optional>

#include <QColor>
#include <QLocale>
#include <QString>

#include "agecheck.h"
#include "casedetails.h"
#include "chartmodel.h"
#include "comparison.h"
#include "toothstate.h"

namespace comparetext {

// "=", "~", "×", "?": one character that tells the outcome without its colour.
QString outcomeSymbol(compare::Outcome outcome);
// "= совпадает", "~ объяснимо", …
QString outcomeLabel(compare::Outcome outcome);
// The light tint of a tooth's row on the screen: blue, yellow, vermilion, grey (tints of
// a palette that readers with either common colour blindness still tell apart).
QColor outcomeColour(compare::Outcome outcome);

// "43,2" in the PC's own decimal separator; years and scores alike.
QString number(double value, int decimals = 1);
// A candidate's score as the list shows it, "12,34" on a Russian PC; a script's output
// gives its own locale (the C locale's "12.34"), so that the two never differ but in that.
QString scoreText(double score, const QLocale &locale = QLocale());

// "Оценка возраста останков по отметкам: 43,2 года. Разброс этой оценки для метода не
// известен …"; or that the marks give none.
QString estimateText(const std::optional<double> &estimate);
// "от 40,1 до 42,3 лет", "не менее 40,1 года", or "не известен" without birth data.
QString possibleAgesText(const std::optional<compare::AgeRange> &ages);
// "сходится", "возраст не сходится", "неизвестно": as a candidate is marked.
QString ageMark(compare::AgeCheck check);

// "Допустимо несовместимых зубов: 0; допуск по возрасту: ±15 лет; …"
QString settingsText(const compare::CompareSettings &settings);

// "посмертная карта" / "прижизненная карта"; "(со всеми) посмертными картами" /
// "прижизненными картами"
QString kindInSentence(chart::ChartKind kind);
QString kindPlural(chart::ChartKind kind);

// The other kind: the kind of the charts a chart of `kind` is compared with.
chart::ChartKind otherKind(chart::ChartKind kind);

// The teeth in the order of their FDI numbers, 11 … 18, 21 … 28, 31 … 38, 41 … 48, as an
// odontologist reads a list of them: the program's index of each.
const std::array<int, chart::ToothCount> &teethInFdiOrder();

// Always on the page and in the window, as the expert must read it.
QString aidSentence();

} // namespace comparetext
