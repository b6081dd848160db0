#pragma once

#include <QTimer>
#include <QUrl>
#include <QWidget>

class HistoryStore;
class PageAnnouncer;
class QLineEdit;
class QTreeWidget;

// The "History" window: visits newest first under a heading for each day, a
// search box that filters on title and address as the person types. Enter
// or a double click on a visit asks for it to be opened; Delete removes the
// selected visits from the history; Esc closes it. A screen reader is told
// how many pages a search found.
class HistoryWindow final : public QWidget {
    Q_OBJECT

public:
    // Rows listed at most; the search reaches older visits.
    static constexpr int MaxRows = 5000;
    // The search runs once typing pauses this long, not at every key.
    static constexpr int SearchDelayMs = 150;

    explicit HistoryWindow(HistoryStore &history, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QTreeWidget *visits() const { return m_visits; }

public slots:
    // Lists the visits again for the current search.
    void refresh();

signals:
    void openRequested(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void openCurrent();
    void removeSelected();

    HistoryStore &m_history;
    QLineEdit *m_search;
    QTreeWidget *m_visits;
    bool m_stale = true;
    QTimer m_searchDelay;
    PageAnnouncer *m_announcer;
    // The visits listed.
    qsizetype m_shown = 0;
};
