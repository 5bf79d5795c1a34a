#pragma once

#include <QLabel>

// A text label that carries a tag and, like a self-sizing label, takes the size of
// its caption whenever the caption changes, keeping its left edge.
class AutoSizeLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit AutoSizeLabel(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);

    // The size the label takes for its current caption and font.
    QSize fittedSize() const;

protected:
    bool event(QEvent *event) override;

private:
    void fitToCaption();

    int m_tag = 0;
    bool m_autoSize = true;
};
