#pragma once

#include <memory>

#include <QDialog>
#include <QPoint>

namespace Ui {
class AboutBox;
}

// The About box: the program's authors beside a picture. A fixed dialog shown modally;
// the OK button and Enter close it, Esc does not, as it has no cancel button. The first
// showing centres it on the screen; later ones put it where the user left it.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);
    ~AboutBox() override;

    // The text under "Программист:".
    static QString authorLine();
    // The line under the authors: the program's version.
    static QString versionLine();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::AboutBox> m_ui;
    bool m_placed = false;
    QPoint m_lastPlace;
};
