#pragma once

#include <QPixmap>
#include <QWidget>

// A picture stretched to the control's size. In transparent mode the colour of the
// picture's bottom-left pixel is left out.
class PictureWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)

public:
    explicit PictureWidget(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prepare();

    QPixmap m_picture;
    QPixmap m_shown;
    bool m_transparent = false;
};
