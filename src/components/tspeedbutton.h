#pragma once

#include <QToolButton>

// A flat momentary button that never takes the input focus, with a Tag.
class TSpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};
