#pragma once

// The memory a process holds, as the benchmark's children report it.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

namespace bench {

struct Memory {
    long peakKb = -1;    // the most the process has had in memory so far
    long currentKb = -1; // what it has now
};

#ifdef Q_OS_WIN
// The working set is what Windows counts as a process's memory in use, as /proc's
// resident set is on Linux.
inline Memory memoryNow()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return {};
    return {long(counters.PeakWorkingSetSize / 1024), long(counters.WorkingSetSize / 1024)};
}
#else
// Kilobytes of a line "Name:  1234 kB" of /proc/self/status, or -1 where there is none.
inline long statusKb(const QByteArray &status, const char *name)
{
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline Memory memoryNow()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray status = file.readAll();
    return {statusKb(status, "VmHWM"), statusKb(status, "VmRSS")};
}
#endif

} // namespace bench
