#pragma once

#include <QPushButton>

// A push button with a tag that reports when it receives the input focus,
// whether by a mouse press, by Tab or by the window's first activation.
class FocusButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    explicit FocusButton(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent *event) override;
    // The focus frame is the only sign of the selected tooth, so it shows however
    // the button got the focus, by mouse as well as by Tab.
    void initStyleOption(QStyleOptionButton *option) const override;

private:
    int m_tag = 0;
};
