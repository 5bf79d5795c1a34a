#pragma once

#include <QObject>
#include <QRectF>

#include "preparedpage.h"

// A drawn shape of the printed page, in pixels of the 96-dpi design page. It is drawn
// with a black pen one unit of the output device wide and filled white.
class ReportShape : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    explicit ReportShape(QObject *owner = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // A rectangle or a horizontal line, as the prepared page names them.
    printout::ItemKind shape() const { return m_shape; }
    void setShape(printout::ItemKind shape) { m_shape = shape; }

    QRectF box() const { return m_box; }
    void setBox(const QRectF &box) { m_box = box; }

private:
    int m_tag = 0;
    printout::ItemKind m_shape = printout::ItemKind::Rectangle;
    QRectF m_box;
};
