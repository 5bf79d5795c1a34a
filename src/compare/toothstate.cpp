#include "toothstate.h"

namespace compare {

namespace {

// The codes as the chart holds them; the grey crown's starts with a Latin K.
constexpr QStringView GreyCrownCode = u"K\u0441";
constexpr QStringView YellowCrownCode = u"Кж";
constexpr QStringView FacetCode = u"Ф";
constexpr QStringView PlasticCode = u"Пл";
constexpr QStringView RootCode = u"Кр";
constexpr QStringView AbsentCode = u"О";
constexpr QStringView RemovedCode = u"Оу";
constexpr QStringView FillingCode = u"Пб";
constexpr QStringView CariesCode = u"К";

bool isNaturalSurface(QStringView status)
{
    return status.isEmpty() || status == u"A" || status == u"B" || status == u"C" || status == u"Ск";
}

bool isCrown(ToothState state)
{
    return state == ToothState::GreyCrown || state == ToothState::YellowCrown || state == ToothState::FacetCrown
        || state == ToothState::PlasticCrown;
}

bool hasFilling(ToothState state)
{
    return state == ToothState::Filled || state == ToothState::FilledCarious;
}

// A tooth of its own in the mouth, with no crown on it.
bool isNaturalTooth(ToothState state)
{
    return state == ToothState::Sound || state == ToothState::Carious || hasFilling(state);
}

} // namespace

ToothState toothState(QStringView status, QStringView filling, QStringView caries)
{
    if (isNaturalSurface(status)) {
        const bool filled = filling == FillingCode;
        const bool carious = caries == CariesCode;
        if ((!filled && !filling.isEmpty()) || (!carious && !caries.isEmpty()))
            return ToothState::Unknown;
        if (filled)
            return carious ? ToothState::FilledCarious : ToothState::Filled;
        return carious ? ToothState::Carious : ToothState::Sound;
    }
    // A crown hides the tooth beneath it, a root or a gap has no surface left: a filling
    // or caries marked there is from before and says nothing of the state now.
    if (status == GreyCrownCode)
        return ToothState::GreyCrown;
    if (status == YellowCrownCode)
        return ToothState::YellowCrown;
    if (status == FacetCode)
        return ToothState::FacetCrown;
    if (status == PlasticCode)
        return ToothState::PlasticCrown;
    if (status == RootCode)
        return ToothState::Root;
    if (status == AbsentCode)
        return ToothState::Absent;
    if (status == RemovedCode)
        return ToothState::Removed;
    return ToothState::Unknown;
}

bool anteMortemWisdomTooth(QStringView status, const chart::CaseDetails &details)
{
    if (status == AbsentCode)
        return true;
    if (status != RemovedCode)
        return false;
    const QDate recordDate = details.sourceDate.isValid() ? details.sourceDate : details.missingOn;
    // The latest the person can have been born: the youngest they can have been then.
    QDate latestBirth = details.birthDate;
    if (!latestBirth.isValid() && details.birthYear != 0)
        latestBirth = QDate(details.birthYear, 12, 31);
    if (!recordDate.isValid() || !latestBirth.isValid())
        return false;
    return recordDate < latestBirth.addYears(int(WisdomEruptionAge));
}

ToothStates chartStates(const chart::ChartRecord &record)
{
    ToothStates states{};
    const bool anteMortem = record.details.kind == chart::ChartKind::AnteMortem;
    for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
        if (record.unknownTeeth.test(tooth)) {
            states[tooth] = ToothState::Unknown;
            continue;
        }
        const QString &status = record.cells[chart::cellIndex(tooth, chart::StatusRow)];
        states[tooth] = toothState(status, record.cells[chart::cellIndex(tooth, chart::FillingRow)],
                                   record.cells[chart::cellIndex(tooth, chart::CariesRow)]);
        if (anteMortem && chart::positionOf(tooth) == 8 && anteMortemWisdomTooth(status, record.details))
            states[tooth] = ToothState::WisdomNotSeen;
    }
    return states;
}

QString stateName(ToothState state)
{
    switch (state) {
    case ToothState::Unknown:
        break;
    case ToothState::Sound:
        return QStringLiteral("зуб без лечения");
    case ToothState::Filled:
        return QStringLiteral("пломба (Пб)");
    case ToothState::Carious:
        return QStringLiteral("кариес (К)");
    case ToothState::FilledCarious:
        return QStringLiteral("пломба и кариес (Пб, К)");
    case ToothState::GreyCrown:
        return QStringLiteral("коронка серого металла (K\u0441)");
    case ToothState::YellowCrown:
        return QStringLiteral("коронка жёлтого металла (Кж)");
    case ToothState::FacetCrown:
        return QStringLiteral("фасетка (Ф)");
    case ToothState::PlasticCrown:
        return QStringLiteral("пластмассовая коронка (Пл)");
    case ToothState::Root:
        return QStringLiteral("корень (Кр)");
    case ToothState::Absent:
        return QStringLiteral("отсутствует (О)");
    case ToothState::Removed:
        return QStringLiteral("удалён (Оу)");
    case ToothState::WisdomNotSeen:
        return QStringLiteral("зуб мудрости отсутствует, мог не прорезаться (О, Оу)");
    }
    return QStringLiteral("нет сведений");
}

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Match:
        return QStringLiteral("совпадает");
    case Outcome::Explainable:
        return QStringLiteral("объяснимо");
    case Outcome::Mismatch:
        return QStringLiteral("несовместимо");
    case Outcome::NoData:
        break;
    }
    return QStringLiteral("нет данных");
}

QString outcomeReason(ToothState am, ToothState pm)
{
    const Feature amFeature = featureOf(am);
    const Feature pmFeature = featureOf(pm);
    switch (outcomeOf(am, pm)) {
    case Outcome::NoData:
        if (am == ToothState::Unknown && pm == ToothState::Unknown)
            return QStringLiteral("нет сведений ни в одной из карт");
        return am == ToothState::Unknown ? QStringLiteral("в прижизненной карте нет сведений о зубе")
                                         : QStringLiteral("в посмертной карте нет сведений о зубе");
    case Outcome::Match:
        return QStringLiteral("то же состояние зуба");
    case Outcome::Explainable:
        if (am == ToothState::WisdomNotSeen)
            return QStringLiteral("зуб мудрости мог ещё не прорезаться или оставаться в кости (ретинированный)");
        if (pmFeature == Feature::Absent)
            return QStringLiteral("зуб удалён позже или утрачен, в том числе после смерти");
        if (amFeature == Feature::Absent)
            return QStringLiteral("на месте отсутствующего зуба — коронка мостовидного протеза или искусственный зуб");
        if (isCrown(pm)) {
            if (isCrown(am))
                return QStringLiteral("коронка заменена другой");
            if (am == ToothState::Root)
                return QStringLiteral("на корень поставлена коронка");
            return QStringLiteral("зуб покрыт коронкой позже");
        }
        if (pm == ToothState::Root)
            return QStringLiteral("зуб разрушился до корня позже");
        if (pm == ToothState::Filled)
            return am == ToothState::Sound ? QStringLiteral("зуб запломбирован позже")
                                           : QStringLiteral("кариес вылечен, поставлена пломба");
        if (pm == ToothState::FilledCarious) {
            if (am == ToothState::Filled)
                return QStringLiteral("у пломбы позже появился кариес");
            if (am == ToothState::Carious)
                return QStringLiteral("кариес лечен пломбой, кариес есть и теперь");
            return QStringLiteral("зуб позже запломбирован, и есть кариес");
        }
        return QStringLiteral("кариес появился позже");
    case Outcome::Mismatch:
        if (amFeature == Feature::Absent)
            return QStringLiteral("отсутствующий зуб не может появиться вновь");
        if (isCrown(am))
            return QStringLiteral("коронку не сменяет зуб без коронки");
        if (am == ToothState::Root)
            return QStringLiteral("из корня не может стать целый зуб без коронки");
        if (hasFilling(am))
            return QStringLiteral("пломба не может исчезнуть");
        if (am == ToothState::Carious && isNaturalTooth(pm))
            return QStringLiteral("кариес не проходит без лечения");
        break;
    }
    return QString();
}

} // namespace compare
