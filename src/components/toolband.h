#pragma once

#include <QPixmap>
#include <QWidget>

// A bar holding one band: a picture tiled as its background, a raised band edge and
// a grip at the band's left end. The child that the band holds (its tool bar) stands
// after the grip and follows the bar's width, so the band always spans the whole bar.
class ToolBand : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap bitmap READ bitmap WRITE setBitmap)

public:
    explicit ToolBand(QWidget *parent = nullptr);

    QPixmap bitmap() const { return m_bitmap; }
    void setBitmap(const QPixmap &bitmap);

    // Room at the band's ends: the grip before the band's child, the edge after it.
    static constexpr int GripRoom = 9;
    static constexpr int EndRoom = 8;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitBand();

    QPixmap m_bitmap;
};
