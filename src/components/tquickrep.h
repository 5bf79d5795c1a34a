#pragma once

#include <QObject>

// A printed report: a set of labels and shapes on one page. It is no window of its
// own; only its preview is ever shown.
class TQuickRep : public QObject
{
    Q_OBJECT

public:
    explicit TQuickRep(QObject *owner = nullptr);

    // Prepares the page from the captions as they stand and shows it in a preview window;
    // returns when that window has closed or the application is ending.
    void Preview();
};
