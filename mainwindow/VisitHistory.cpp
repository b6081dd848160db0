#include "mainwindow/VisitHistory.h"

void VisitHistory::record(const QString &u)
{
    const QString key = u.toCaseFolded();
    if (const auto found = m_positionByKey.constFind(key); found != m_positionByKey.cend()) {
        VisitIndex = found.value();
        return;
    }

    // A new address while back in the history: the current entry goes as well
    // as the ones after it, so the new address takes the current one's place.
    if (VisitIndex >= 0 && VisitIndex < count() - 1) {
        for (qsizetype i = VisitIndex; i < Visited.size(); ++i)
            m_positionByKey.remove(Visited.at(i).toCaseFolded());
        Visited.erase(Visited.begin() + VisitIndex, Visited.end());
    }

    Visited.append(u);
    VisitIndex = count() - 1;
    m_positionByKey.insert(key, VisitIndex);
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
