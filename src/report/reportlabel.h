#pragma once

#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>

// A text label of the printed page. Its box is in pixels of the 96-dpi design page.
// With autoSize on it takes the width of its caption, measured at that resolution, whenever
// the caption is set: a left-aligned label keeps its left edge, a centred one its centre.
class ReportLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit ReportLabel(QObject *owner = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QRectF box() const;
    // A box set after the caption is taken as it is: it is the label's design box.
    void setBox(const QRectF &box)
    {
        m_box = box;
        m_fitPending = false;
    }

    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }

    // The label's background is painted white under its text unless it is transparent.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }

    // The part of the page the caption may take when it would cross the room's left or
    // right edge on its one line (printout::fitText); a null room leaves it as it is.
    QRectF room() const { return m_room; }
    void setRoom(const QRectF &room) { m_room = room; }

    // A caption that must stay on its one line is shrunk there, down to this size, and
    // cut with an ellipsis (printout::fitOnOneLine) instead of being wrapped; 0, the
    // default, lets it wrap.
    double oneLineSmallestSize() const { return m_oneLineSmallestSize; }
    void setOneLineSmallestSize(double points) { m_oneLineSmallestSize = points; }

    // The window's field whose text the label prints, as a warning about the text names it.
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }

    // The width the caption takes in the label's font on the 96-dpi design page: the
    // widest of its lines, since an auto-sized label prints each line as one line.
    static double designTextWidth(const QFont &font, const QString &caption);

private:
    void fitToCaption() const;

    int m_tag = 0;
    QString m_caption;
    // Measuring opens the font, so it waits until the box is first asked for: building
    // the page at start-up then costs no font at all.
    mutable QRectF m_box;
    mutable bool m_fitPending = false;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    bool m_transparent = false;
    QRectF m_room;
    double m_oneLineSmallestSize = 0;
    QString m_fieldName;
};
