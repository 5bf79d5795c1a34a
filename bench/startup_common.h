#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace bench {

// Kilobytes of a line "Name:  1234 kB" of /proc/self/status, or -1 where there is none.
inline long statusKb(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Reports the first paint of `window` on standard output as
// "painted <ms since the object was made> <VmHWM kB> <VmRSS kB> [more]" and ends the event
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
                std::printf("painted %.3f %ld %ld %s\n", m_clock.nsecsElapsed() / 1e6, statusKb("VmHWM"),
                            statusKb("VmRSS"), m_more ? m_more().constData() : "");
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
