#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

// A text label of the printed page. Its box is in pixels of the 96-dpi design page;
// with AutoSize it takes the width of its caption whenever the caption is set.
class TQRLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    explicit TQRLabel(QObject *owner = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QRect box() const { return m_box; }
    void setBox(const QRect &box) { m_box = box; }

    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

private:
    int m_tag = 0;
    QString m_caption;
    QRect m_box;
    QFont m_font;
};
