#pragma once

#include <QPushButton>

// A push button with a tag that reports when it receives the input focus,
// whether by a mouse press, by Tab or by the window's first activation, and that shows
// the focus unmistakably.
class FocusButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    explicit FocusButton(QWidget *parent = nullptr);

    // The focus ring: its width and its distance from the button's edge, in pixels.
    static constexpr int FocusRingWidth = 3;
    static constexpr int FocusRingInset = 1;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // A selected button keeps its ring while the focus is elsewhere (in an edit field of
    // the same window, or in another window), so that the one the keys act on stays in
    // sight. Without it the ring follows the focus.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent *event) override;
    // The focus frame is the only sign of the selected tooth, so it shows however
    // the button got the focus, by mouse as well as by Tab.
    void initStyleOption(QStyleOptionButton *option) const override;
    // The style's focus frame alone is faint (a thin light line under Fusion): with many
    // look-alike buttons the focused one gets a ring in the text's colour besides.
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag = 0;
    bool m_selected = false;
};
