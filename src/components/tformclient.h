#pragma once

#include <QWidget>

// The client area of a form. Children whose "Align" property reads "alTop" stack from
// the top at their own height and stretch across the full width; one "alClient" child
// takes what is left. Every other child keeps its design place and size.
class TFormClient : public QWidget
{
    Q_OBJECT

public:
    explicit TFormClient(QWidget *parent = nullptr);

    void realign();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};
