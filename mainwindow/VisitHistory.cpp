/*
 * Keeps the list of addresses, the current index and the case-folded lookup in step. Each record()
 * returns what it changed, and takeBack() uses that to restore the earlier state.
 */
#include "mainwindow/VisitHistory.h"

VisitHistory::Record VisitHistory::record(const QString &u)
{
    Record done;
    done.address = u;
    done.previousIndex = VisitIndex;
    // A known address drops nothing: with A, B, C at index 2, recording "a" just moves the index
    // to 0.
    if (const auto found = m_positionByKey.constFind(u.toCaseFolded()); found != m_positionByKey.cend()) {
        VisitIndex = found.value();
        return done;
    }

    // A new address while back in the history: the entries after the current
    // one go, the current one stays before the new address.
    if (VisitIndex >= 0 && VisitIndex < count() - 1) {
        // With A, B, C at index 0, recording D saves B and C in droppedTail and leaves A, D at
        // index 1. Their keys must go too, or indexOf would still find them.
        done.droppedTail = Visited.mid(VisitIndex + 1);
        for (const QString &dropped : std::as_const(done.droppedTail))
            m_positionByKey.remove(dropped.toCaseFolded());
        Visited.erase(Visited.begin() + VisitIndex + 1, Visited.end());
    }
    append(u);
    done.appended = true;
    return done;
}

void VisitHistory::takeBack(const Record &record)
{
    if (record.appended) {
        // Only while the entry is still the last and current one.
        if (Visited.isEmpty() || VisitIndex != count() - 1
            || Visited.last().compare(record.address, Qt::CaseInsensitive) != 0)
            return;
        m_positionByKey.remove(Visited.takeLast().toCaseFolded());
        for (const QString &restored : record.droppedTail)
            append(restored);
    } else if (VisitIndex != indexOf(record.address)) {
        return;
    }
    // Set last, because append() moves the index to the end. Taking back the very first record
    // gives -1 again.
    VisitIndex = record.previousIndex < count() ? record.previousIndex : count() - 1;
}

void VisitHistory::append(const QString &u)
{
    Visited.append(u);
    VisitIndex = count() - 1;
    m_positionByKey.insert(u.toCaseFolded(), VisitIndex);
}

int VisitHistory::indexOf(const QString &u) const
{
    return m_positionByKey.value(u.toCaseFolded(), -1);
}

std::optional<QString> VisitHistory::backTarget() const
{
    if (!canGoBack())
        return std::nullopt;
    return Visited.at(VisitIndex - 1);
}

std::optional<QString> VisitHistory::forwardTarget() const
{
    if (!canGoForward())
        return std::nullopt;
    return Visited.at(VisitIndex + 1);
}

bool VisitHistory::canGoBack() const
{
    return count() > 0 && VisitIndex > 0;
}

bool VisitHistory::canGoForward() const
{
    return count() > 0 && VisitIndex < count() - 1;
}
