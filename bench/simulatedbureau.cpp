#include "simulatedbureau.h"

#include <algorithm>

#include "chartmodel.h"

namespace bureau {

namespace {

// Kinds of tooth by position 1..8: incisor, incisor, canine, premolar, premolar,
// molar, molar, wisdom tooth.
constexpr int KindOf[9] = {0, 0, 0, 1, 2, 2, 3, 3, 4};
constexpr int Molar = 3, Wisdom = 4;

enum class Life { Unerupted, Impacted, Agenesis, Sound, Caries, Filled, FilledCaries, Crown, Root, Extracted, Pontic };

const QStringList &surnames()
{
    static const QStringList names{QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров"),
                                   QStringLiteral("Кузнецов"), QStringLiteral("Смирнов"), QStringLiteral("Попов"),
                                   QStringLiteral("Васильев"), QStringLiteral("Соколов"), QStringLiteral("Михайлов"),
                                   QStringLiteral("Новиков")};
    return names;
}

const QStringList &givenNames()
{
    static const QStringList names{QStringLiteral("Иван"), QStringLiteral("Пётр"), QStringLiteral("Сергей"),
                                   QStringLiteral("Андрей"), QStringLiteral("Алексей"), QStringLiteral("Дмитрий")};
    return names;
}

void setCells(chart::ChartRecord &record, int tooth, const QString &notation)
{
    for (int row = 0; row < chart::RowCount; ++row)
        record.cells[chart::cellIndex(tooth, row)].clear();
    if (notation == u"?") {
        record.unknownTeeth.set(tooth);
        return;
    }
    record.unknownTeeth.reset(tooth);
    for (const QString &mark : notation.split(u'+', Qt::SkipEmptyParts)) {
        const int row = mark == u"Пб" ? chart::FillingRow : mark == u"К" ? chart::CariesRow : chart::StatusRow;
        record.cells[chart::cellIndex(tooth, row)] = mark;
    }
}

} // namespace

struct Simulation::Tooth {
    Life life = Life::Sound;
    QString crown; // the code of a crown or a pontic
    int eruptsAt = 0;
};

Simulation::Simulation(const Parameters &parameters, quint32 seed) : m_p(parameters), m_random(seed) {}

QString Simulation::crownCode()
{
    // Steel crowns were the usual ones in older people's youth, metal-ceramic facings later.
    const double r = m_random.generateDouble();
    const std::array<double, 3> older{0.45, 0.65, 0.85};
    const std::array<double, 3> younger{0.15, 0.25, 0.80};
    const std::array<double, 3> &limits = m_birthYear < 1965 ? older : younger;
    if (r < limits[0])
        return QString::fromUtf16(u"K\u0441");
    if (r < limits[1])
        return QStringLiteral("Кж");
    if (r < limits[2])
        return QStringLiteral("Ф");
    return QStringLiteral("Пл");
}

void Simulation::liveYear(Tooth &tooth, int position, int age)
{
    const int kind = KindOf[position];
    const double faster = age > 30 ? 1.0 + (age - 30) / 40.0 : 1.0;
    switch (tooth.life) {
    case Life::Unerupted:
        if (age >= tooth.eruptsAt)
            tooth.life = Life::Sound;
        break;
    case Life::Impacted:
    case Life::Agenesis:
    case Life::Pontic:
        break;
    case Life::Sound:
        if (chance(m_p.cariesPerYear[kind] * faster))
            tooth.life = Life::Caries;
        else if (chance(kind == Wisdom ? m_p.wisdomExtractedPerYear : m_p.soundExtractedPerYear * faster))
            tooth.life = Life::Extracted;
        break;
    case Life::Caries: {
        const double r = m_random.generateDouble();
        if (r < m_p.cariesFilledPerYear)
            tooth.life = Life::Filled;
        else if (r < m_p.cariesFilledPerYear + m_p.cariesToRootPerYear)
            tooth.life = Life::Root;
        else if (r < m_p.cariesFilledPerYear + m_p.cariesToRootPerYear + m_p.cariesExtractedPerYear)
            tooth.life = Life::Extracted;
        break;
    }
    case Life::Filled:
        if (chance(m_p.fillingCariesPerYear * faster))
            tooth.life = Life::FilledCaries;
        else if (chance(m_p.fillingCrownedPerYear * faster * (kind == Molar ? 1.5 : 1.0))) {
            tooth.life = Life::Crown;
            tooth.crown = crownCode();
        } else if (chance(m_p.fillingExtractedPerYear * faster))
            tooth.life = Life::Extracted;
        break;
    case Life::FilledCaries: {
        const double r = m_random.generateDouble();
        if (r < m_p.refilledPerYear) {
            tooth.life = Life::Filled;
        } else if (r < m_p.refilledPerYear + m_p.refilledCrownedPerYear) {
            tooth.life = Life::Crown;
            tooth.crown = crownCode();
        } else if (r < m_p.refilledPerYear + m_p.refilledCrownedPerYear + m_p.refilledExtractedPerYear) {
            tooth.life = Life::Extracted;
        }
        break;
    }
    case Life::Crown:
        if (chance(m_p.crownExtractedPerYear * faster))
            tooth.life = Life::Extracted;
        else if (chance(m_p.crownToRootPerYear))
            tooth.life = Life::Root;
        break;
    case Life::Root:
        if (chance(m_p.rootExtractedPerYear)) {
            tooth.life = Life::Extracted;
        } else if (chance(m_p.rootCrownedPerYear)) {
            tooth.life = Life::Crown;
            tooth.crown = crownCode();
        }
        break;
    case Life::Extracted:
        if (kind != Wisdom && chance(m_p.gapBridgedPerYear)) {
            tooth.life = Life::Pontic;
            tooth.crown = crownCode();
        }
        break;
    }
}

QString Simulation::anyCode()
{
    static const QStringList codes{QString(), QStringLiteral("Пб"), QStringLiteral("К"), QStringLiteral("О"),
                                   QStringLiteral("Оу"), QStringLiteral("Кр"), QStringLiteral("Кж"),
                                   QString::fromUtf16(u"K\u0441"), QStringLiteral("Ф"), QStringLiteral("Пл")};
    return codes[int(m_random.bounded(int(codes.size())))];
}

QString Simulation::recordCode(const Tooth &tooth)
{
    switch (tooth.life) {
    case Life::Unerupted:
    case Life::Impacted: {
        const double r = m_random.generateDouble();
        if (r < m_p.uneruptedAsAbsent)
            return QStringLiteral("О");
        if (r < m_p.uneruptedAsAbsent + m_p.uneruptedAsRemoved)
            return QStringLiteral("Оу");
        return QStringLiteral("?");
    }
    case Life::Agenesis:
        return QStringLiteral("О");
    case Life::Sound:
        return QString();
    case Life::Caries:
        return QStringLiteral("К");
    case Life::Filled:
        return QStringLiteral("Пб");
    case Life::FilledCaries:
        return QStringLiteral("Пб+К");
    case Life::Crown:
    case Life::Pontic:
        return tooth.crown;
    case Life::Root:
        return QStringLiteral("Кр");
    case Life::Extracted:
        return chance(m_p.recordRemovedAsAbsent) ? QStringLiteral("О") : QStringLiteral("Оу");
    }
    return QString();
}

QString Simulation::remainsCode(const Tooth &tooth, int position, double age)
{
    const int kind = KindOf[position];
    const auto surface = [&]() -> QString {
        if (chance(m_p.chipped))
            return QStringLiteral("Ск+");
        if (!chance(m_p.wearGraded))
            return QString();
        return age < 35 ? QStringLiteral("A+") : age < 55 ? QStringLiteral("B+") : QStringLiteral("C+");
    };
    switch (tooth.life) {
    case Life::Unerupted:
    case Life::Impacted:
    case Life::Agenesis:
        return QStringLiteral("О");
    case Life::Sound:
    case Life::Caries:
    case Life::Filled:
    case Life::FilledCaries:
    case Life::Root:
        if (chance(m_p.lostAfterDeath[kind]))
            return QStringLiteral("О");
        if (tooth.life == Life::Root)
            return QStringLiteral("Кр");
        return surface() + (tooth.life == Life::Caries         ? QStringLiteral("К")
                            : tooth.life == Life::Filled       ? QStringLiteral("Пб")
                            : tooth.life == Life::FilledCaries ? QStringLiteral("Пб+К")
                                                               : QString());
    case Life::Crown:
        return chance(m_p.crownLostAfterDeath) ? QStringLiteral("О") : tooth.crown;
    case Life::Pontic:
        return tooth.crown;
    case Life::Extracted:
        return chance(m_p.healedSocketSeen) ? QStringLiteral("Оу") : QStringLiteral("О");
    }
    return QString();
}

Person Simulation::person(int index)
{
    Person person;
    const int ageMissing = between(m_p.minAgeMissing, m_p.maxAgeMissing);
    const int recordAge = std::max(12, ageMissing - between(0, m_p.maxRecordGapYears));
    const QDate missing = QDate(between(m_p.firstYearMissing, m_p.lastYearMissing), 1, 1).addDays(between(0, 364));
    const QDate born = missing.addDays(-qint64(ageMissing) * 365 - between(0, 364));
    m_birthYear = born.year();
    const QDate recorded = missing.addDays(-qint64(ageMissing - recordAge) * 365 - between(0, 200));
    const QDate examined = missing.addDays(between(0, m_p.maxYearsToExamination * 365));
    person.ageWhenMissing = born.daysTo(missing) / 365.2425;

    std::array<Tooth, chart::ToothCount> teeth{};
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        const int position = chart::positionOf(tooth);
        if (position == 8) {
            if (chance(m_p.wisdomAgenesis)) {
                teeth[tooth].life = Life::Agenesis;
            } else if (chance(m_p.wisdomImpacted)) {
                teeth[tooth].life = Life::Impacted;
            } else {
                teeth[tooth].life = Life::Unerupted;
                teeth[tooth].eruptsAt = between(m_p.wisdomEruptionFrom, m_p.wisdomEruptionTo);
            }
        } else if ((position == 2 || position == 5) && chance(m_p.otherAgenesis)) {
            teeth[tooth].life = Life::Agenesis;
        }
    }

    const auto liveUntil = [&](int fromAge, int toAge) {
        for (int age = fromAge; age < toAge; ++age)
            for (int tooth = 0; tooth < chart::ToothCount; ++tooth)
                liveYear(teeth[tooth], chart::positionOf(tooth), age);
    };

    liveUntil(12, recordAge);
    chart::ChartRecord &record = person.record;
    record.details.kind = chart::ChartKind::AnteMortem;
    record.details.caseNumber = QStringLiteral("AM-%1").arg(index, 6, 10, QLatin1Char('0'));
    record.details.surname = surnames()[index % surnames().size()];
    record.details.givenName = givenNames()[(index / 7) % givenNames().size()];
    const double birth = m_random.generateDouble();
    if (birth < m_p.birthDateKnown)
        record.details.birthDate = born;
    else if (birth < m_p.birthDateKnown + m_p.birthYearOnly)
        record.details.birthYear = born.year();
    record.details.missingOn = missing;
    if (chance(m_p.recordDateKnown))
        record.details.sourceDate = recorded;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        QString code = recordCode(teeth[tooth]);
        if (code != u"?" && chance(m_p.recordError))
            code = anyCode();
        setCells(record, tooth, code);
    }
    if (chance(m_p.recordPartial)) {
        const int unknown = between(1, m_p.recordPartialMaxUnknown);
        for (int i = 0; i < unknown; ++i)
            setCells(record, int(m_random.bounded(chart::ToothCount)), QStringLiteral("?"));
    }

    liveUntil(recordAge, ageMissing);
    chart::ChartRecord &remains = person.remains;
    remains.details.kind = chart::ChartKind::PostMortem;
    remains.details.caseNumber = QStringLiteral("PM-%1").arg(index, 6, 10, QLatin1Char('0'));
    remains.details.examinedOn = examined;
    const bool noMandible = chance(m_p.mandibleMissing);
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        const bool lower = chart::quadrantOf(tooth) == 1 || chart::quadrantOf(tooth) == 3;
        if ((lower && noMandible) || chance(m_p.toothNotExaminable)) {
            setCells(remains, tooth, QStringLiteral("?"));
            continue;
        }
        QString code = remainsCode(teeth[tooth], chart::positionOf(tooth), person.ageWhenMissing);
        if (chance(m_p.chartingError))
            code = anyCode();
        setCells(remains, tooth, code);
    }
    return person;
}

} // namespace bureau
