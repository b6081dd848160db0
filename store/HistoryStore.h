#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <vector>

class StoreDatabase;

// One visit to a page, as the history window lists it.
struct HistoryEntry {
    qint64 id = 0;
    QUrl url;
    QString title;
    QDateTime visited;
    // The local calendar day of the visit, for the window's day headings.
    QDate day;
};

// Every document committed in a tab's top frame, kept in the store once:
// address, title and time. Only web and file addresses are kept (http, https,
// ftp, file); the engine's own pages and data: or javascript: addresses are not.
//
// A page may change its title and its own address as often as its timers
// let it; those changes are held and written together at most once every
// HeldWriteDelayMs (and before any read, flush() and the store's closing), so
// that such a page costs the disk a few small writes a minute, not a row each.
class HistoryStore final : public QObject {
    Q_OBJECT

public:
    static constexpr int HeldWriteDelayMs = 3000;

    explicit HistoryStore(StoreDatabase &database);
    ~HistoryStore() override;

    // A page was committed; its title often comes later through setTitle().
    void recordVisit(const QUrl &url, const QString &title = {}, const QDateTime &when = QDateTime::currentDateTime());
    // Gives the latest visit of url its title.
    void setTitle(const QUrl &url, const QString &title);
    // The document last visited at from changed its own address to to
    // (history.pushState, a fragment): its visit follows it, keeping its
    // time, so that the history lists the document once, where it was last.
    void followDocument(const QUrl &from, const QUrl &to);
    // Writes the held title and address changes now.
    void flush();

    // Visits newest first, at most limit of them; with a search text, only
    // those whose title or address holds it (letter case ignored for ASCII).
    QList<HistoryEntry> entries(const QString &search = {}, int limit = 5000);
    // Number of visits kept.
    int count();

    void remove(const QList<qint64> &ids);
    void clear();

    static bool isKept(const QUrl &url);

signals:
    void visitRecorded(const QUrl &url, const QString &title, const QDateTime &when);
    void titleChanged(const QUrl &url, const QString &title);
    // Visits were removed, all cleared, or moved to other addresses: lists
    // of them are to be read again.
    void removed();

private:
    // One row's changes not yet written.
    struct HeldChange {
        // The address the row has in the database.
        QString row;
        // Where its document is now.
        QUrl url;
        // Null when the title did not change.
        QString title;
    };

    HeldChange &held(const QUrl &url);

    StoreDatabase &m_database;
    std::vector<HeldChange> m_held;
    QTimer m_writeHeld;
};
