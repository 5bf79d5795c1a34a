#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <functional>

#include "memory.h"

namespace bench {

// Reports the first paint of `window` on standard output as
// "painted <ms since the object was made> <peak kB> <current kB> [more]" and ends the event
// loop. The parent process measures the time from its own start of the child to that line.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window, std::function<QByteArray()> more = {})
        : m_more(std::move(more))
    {
        m_clock.start();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint has finished, so that its cost is counted.
            QTimer::singleShot(0, this, [this] {
                const Memory memory = memoryNow();
                std::printf("painted %.3f %ld %ld %s\n", m_clock.nsecsElapsed() / 1e6, memory.peakKb,
                            memory.currentKb, m_more ? m_more().constData() : "");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QByteArray()> m_more;
    QElapsedTimer m_clock;
    bool m_done = false;
};

// "register-libraries" and the register's libraries (Qt Sql, its drivers, SQLite's and
// PostgreSQL's client libraries) the process has loaded, or "none"; nothing where the
// process's libraries cannot be listed this way (Windows, where Qt is linked in).
inline QByteArray registerLibraries()
{
#ifdef Q_OS_LINUX
    QFile file(QStringLiteral("/proc/self/maps"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray maps = file.readAll();
    QByteArray found;
    for (const char *name : {"libQt6Sql", "libqsqlite", "libqsqlpsql", "libsqlite3", "libpq."})
        if (maps.contains(name))
            found += QByteArray(found.isEmpty() ? "" : ",") + name;
    return "register-libraries " + (found.isEmpty() ? QByteArray("none") : found);
#else
    return {};
#endif
}

// The steps of a child's start-up, each as "name=<ms since main()> ", for its report.
class Steps
{
public:
    Steps() { m_clock.start(); }

    void mark(const char *step)
    {
        m_text += QByteArray(step) + '=' + QByteArray::number(m_clock.nsecsElapsed() / 1e6, 'f', 2) + ' ';
    }

    // Marks the first paint and returns every step, for FirstPaint's report.
    QByteArray painted()
    {
        mark("painted");
        return m_text;
    }

private:
    QElapsedTimer m_clock;
    QByteArray m_text;
};

} // namespace bench
