#pragma once

#include <QWidget>

// The client area of a window. Children whose "dock" property reads "top" stack from
// the top at their own height and stretch across the full width; one "fill" child
// takes what is left. Every other child keeps its design place and size.
class ClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit ClientArea(QWidget *parent = nullptr);

    void realign();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};
