#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The browser's own navigation history: every address the engine reported,
// in order, each held once whatever its letter case, and the entry being shown.
// Recording a new address while back in the history drops the entries after
// the current one, then appends; recording a known address only moves the
// current entry to it. A record can be taken back while nothing was recorded
// after it, for a navigation that turned out to show no page.
class VisitHistory final {
public:
    // What one record() changed, enough to take it back.
    struct Record {
        QString address;
        int previousIndex = -1;
        bool appended = false;
        QStringList droppedTail;
    };

    // Called for each navigation the engine reports.
    Record record(const QString &u);
    // Undoes record, if it is still the latest change: the entry it appended
    // goes, the entries it dropped come back and the current entry is again
    // the one before it.
    void takeBack(const Record &record);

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
    void append(const QString &u);

    QStringList Visited;
    int VisitIndex = -1;
    // Case-folded address -> its position in Visited. Entries are only ever
    // appended or cut off the end, so positions never shift.
    QHash<QString, int> m_positionByKey;
};
