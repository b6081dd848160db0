#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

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

// Every page committed in a tab's top frame, kept in the store: address,
// title and time. Only web and file addresses are kept (http, https, ftp,
// file); the engine's own pages and data: or javascript: addresses are not.
class HistoryStore final : public QObject {
    Q_OBJECT

public:
    explicit HistoryStore(StoreDatabase &database);

    // A page was committed; its title often comes later through setTitle().
    void recordVisit(const QUrl &url, const QString &title = {}, const QDateTime &when = QDateTime::currentDateTime());
    // Gives the latest visit of url its title.
    void setTitle(const QUrl &url, const QString &title);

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
    // Visits were removed or all cleared.
    void removed();

private:
    StoreDatabase &m_database;
};
