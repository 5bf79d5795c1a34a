#pragma once

#include <QWidget>

// A thin top-aligned bar: dragging it changes the height of the top-aligned control
// just above it, and so the top of everything below.
class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    explicit SplitterBar(QWidget *parent = nullptr);

    static constexpr int MinSize = 30;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *controlAbove() const;

    QWidget *m_target = nullptr;
    int m_pressY = 0;
    int m_startHeight = 0;
};
