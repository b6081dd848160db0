#pragma once

// What the benchmark programs read about themselves: the clock the driver
// and the stall watch share, and the memory and CPU time of this process and
// of every process it started (the engine's zygotes, renderers and utility
// processes), from /proc.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

// CLOCK_MONOTONIC, as Python's time.monotonic() reads it.
inline double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The resident set of this process alone.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The heap this process has in use.
inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The fields of /proc/PID/stat after the command name (which may hold spaces
// and parentheses itself); empty when the process has gone.
inline QList<QByteArray> statFields(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// This process and every process descended from it.
inline QList<int> processTree()
{
    QHash<int, QList<int>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number)
            if (const QList<QByteArray> fields = statFields(pid); fields.size() > 1)
                children[fields.at(1).toInt()].append(pid);
    }
    QList<int> tree{int(getpid())};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree.at(i));
    return tree;
}

// CPU time, user and system, of the process tree in milliseconds: what a run
// cost whatever else the machine was doing meanwhile.
inline double treeCpuMs()
{
    double ticks = 0;
    for (int pid : processTree())
        if (const QList<QByteArray> fields = statFields(pid); fields.size() > 12)
            ticks += fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The smaps_rollup totals of the process tree, in bytes: "Pss", "Pss_Anon",
// "Uss" (Private_Clean + Private_Dirty), and "BrowserPss", this process's own.
inline QHash<QByteArray, qint64> treeMemory()
{
    QHash<QByteArray, qint64> totals;
    for (int pid : processTree()) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            const QByteArray key = parts.at(0).chopped(1);
            const qint64 bytes = parts.at(1).toLongLong() * 1024;
            if (key == "Pss" || key == "Pss_Anon")
                totals[key] += bytes;
            if (key == "Private_Clean" || key == "Private_Dirty")
                totals["Uss"] += bytes;
            if (key == "Pss" && pid == int(getpid()))
                totals["BrowserPss"] = bytes;
        }
    }
    return totals;
}
