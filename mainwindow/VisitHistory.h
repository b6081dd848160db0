#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The browser's own navigation history: every address the engine reported,
// in order, each held once whatever its letter case, and the entry being shown.
// Recording a new address while back in the history drops the current entry
// and everything after it before appending; recording a known address only
// moves the current entry to it. Each record() costs O(1) plus O(k) for the k
// entries it drops.
class VisitHistory final {
public:
    // Called for each navigation the engine reports.
    void record(const QString &u);

    // Position of u (letter case ignored), or -1 when it is not in the history.
    int indexOf(const QString &u) const;

    std::optional<QString> backTarget() const;
    std::optional<QString> forwardTarget() const;
    bool canGoBack() const;
    bool canGoForward() const;

    const QStringList &visited() const { return Visited; }
    // -1 until the first navigation is recorded.
    int visitIndex() const { return VisitIndex; }
    int count() const { return int(Visited.size()); }

private:
    QStringList Visited;
    int VisitIndex = -1;
    // Case-folded address -> its position in Visited. Entries are only ever
    // appended or cut off the end, so positions never shift and the index only
    // changes for the entries added or dropped.
    QHash<QString, int> m_positionByKey;
};
