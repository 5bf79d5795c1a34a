#pragma once

#include "tquickrep.h"

class TQRLabel;

// The printed page of the dental formula.
class TPrToothForm : public TQuickRep
{
    Q_OBJECT

public:
    explicit TPrToothForm(QObject *owner = nullptr);

    TQRLabel *QRLabel135 = nullptr; // the title line
    TQRLabel *QRLabAge = nullptr;
    TQRLabel *QRLabelFio = nullptr;
};
