#include "prform.h"

#include "tqrlabel.h"

static TQRLabel *makeLabel(TPrToothForm *owner, const char *name, int tag, const QString &caption)
{
    auto *label = new TQRLabel(owner);
    label->setObjectName(QLatin1StringView(name));
    label->setTag(tag);
    label->setCaption(caption);
    return label;
}

TPrToothForm::TPrToothForm(QObject *owner)
    : TQuickRep(owner)
{
    QRLabel135 = makeLabel(this, "QRLabel135", -1,
                           QStringLiteral("Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO"));
    for (int tooth = 0; tooth < 32; ++tooth)
        for (int row = 0; row < 3; ++row)
            makeLabel(this, "", tooth, QString::number(row));
    QRLabAge = makeLabel(this, "QRLabAge", -1, QStringLiteral("0"));
    QRLabelFio = makeLabel(this, "QRLabelFio", -1, QStringLiteral("Fio"));
}
