#pragma once

#include <QObject>
#include <QRectF>

// A drawn shape of the printed page, in pixels of the 96-dpi design page. It is drawn
// with a black pen one unit of the output device wide and filled white.
class ReportShape : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    enum class Shape { Rectangle, HorizontalLine };

    explicit ReportShape(QObject *owner = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Shape shape() const { return m_shape; }
    void setShape(Shape shape) { m_shape = shape; }

    QRectF box() const { return m_box; }
    void setBox(const QRectF &box) { m_box = box; }

private:
    int m_tag = 0;
    Shape m_shape = Shape::Rectangle;
    QRectF m_box;
};
