#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class AboutBox;
}

// The About box: the program's author beside a picture.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

private:
    std::unique_ptr<Ui::AboutBox> ui;
};
