#include "about.h"

#include "ui_about.h"

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::AboutBox>())
{
    ui->setupUi(this);
}

TAboutBox::~TAboutBox() = default;
