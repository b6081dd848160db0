/*
 * Records page visits in the visits table and lists, counts and removes them. New visits are
 * handed to the database at once, while title and address changes gather in m_held and go out as
 * one UPDATE per held change when the timer fires, a read or removal begins, or the store is
 * destroyed. Rows are matched by address, the newest visit winning, so entries(), count() and
 * remove() call flush() before they touch the table; clear() drops the held changes instead.
 */
#include "store/HistoryStore.h"

#include "store/StoreDatabase.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// A LIKE pattern that matches text anywhere, its own % _ and \ taken literally.
QString ContainsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        // A search for 50% becomes %50\%%, which relies on the ESCAPE clause in entries().
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

} // namespace

HistoryStore::HistoryStore(StoreDatabase &database)
    : m_database(database)
{
    // Not restarted by each change: a page that never stops changing is
    // still written every few seconds.
    m_writeHeld.setSingleShot(true);
    m_writeHeld.setInterval(HeldWriteDelayMs);
    connect(&m_writeHeld, &QTimer::timeout, this, &HistoryStore::flush);
}

HistoryStore::~HistoryStore()
{
    // The database outlives its parts and commits what they queued.
    flush();
}

bool HistoryStore::isKept(const QUrl &url)
{
    static const QStringList schemes = {"http", "https", "ftp", "file"};
    // QUrl holds the scheme in lower case, so an exact comparison is enough.
    return url.isValid() && schemes.contains(url.scheme());
}

void HistoryStore::recordVisit(const QUrl &url, const QString &title, const QDateTime &when)
{
    if (!isKept(url))
        return;
    m_database.write(QStringLiteral("INSERT INTO visits (url, title, visited_at) VALUES (?, ?, ?)"),
        {url.toString(), title.isNull() ? QStringLiteral("") : title, when.toMSecsSinceEpoch()});
    emit visitRecorded(url, title, when);
}

void HistoryStore::setTitle(const QUrl &url, const QString &title)
{
    if (!isKept(url))
        return;
    // In a held change a null title means "unchanged", so a null one is turned into an empty
    // string, which does overwrite the row's title.
    held(url).title = title.isNull() ? QStringLiteral("") : title;
    emit titleChanged(url, title);
}

void HistoryStore::followDocument(const QUrl &from, const QUrl &to)
{
    // A page cannot take its document to another origin, so both are kept or neither.
    if (!isKept(from) || !isKept(to) || from == to)
        return;
    // Only url moves on; row keeps the address the UPDATE must look for. Going from a to b to c
    // leaves one change with row a and url c.
    held(from).url = to;
}

HistoryStore::HeldChange &HistoryStore::held(const QUrl &url)
{
    if (!m_writeHeld.isActive())
        m_writeHeld.start();
    // Matched by the document's present address, not by row, so that changes after a move join the
    // same entry.
    const auto found
        = std::find_if(m_held.begin(), m_held.end(), [&url](const HeldChange &change) { return change.url == url; });
    if (found != m_held.end())
        return *found;
    // The reference points into the vector: use it before the next call to held() or flush().
    return m_held.emplace_back(HeldChange{url.toString(), url, QString()});
}

void HistoryStore::flush()
{
    m_writeHeld.stop();
    bool moved = false;
    for (const HeldChange &change : std::exchange(m_held, {})) {
        const QString url = change.url.toString();
        // A document that went from a to b and back to a counts as not moved.
        moved = moved || url != change.row;
        // A null title binds as NULL and leaves the row's title as it is.
        m_database.write(QStringLiteral("UPDATE visits SET url = ?, title = COALESCE(?, title) WHERE id ="
                                        " (SELECT id FROM visits WHERE url = ? ORDER BY visited_at DESC, id DESC LIMIT 1)"),
            {url, change.title.isNull() ? QVariant() : QVariant(change.title), change.row});
    }
    // Said afterwards: a list that reads the visits again comes here first.
    if (moved)
        QMetaObject::invokeMethod(this, &HistoryStore::removed, Qt::QueuedConnection);
}

QList<HistoryEntry> HistoryStore::entries(const QString &search, int limit)
{
    flush();
    const QString text = search.trimmed();
    QSqlQuery query = text.isEmpty()
        ? m_database.read(QStringLiteral("SELECT id, url, title, visited_at FROM visits"
                                         " ORDER BY visited_at DESC, id DESC LIMIT ?"),
            {limit})
        : m_database.read(QStringLiteral("SELECT id, url, title, visited_at FROM visits"
                                         " WHERE title LIKE ? ESCAPE '\\' OR url LIKE ? ESCAPE '\\'"
                                         " ORDER BY visited_at DESC, id DESC LIMIT ?"),
            {ContainsPattern(text), ContainsPattern(text), limit});
    QList<HistoryEntry> result;
    while (query.next()) {
        HistoryEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.url = QUrl(query.value(1).toString());
        entry.title = query.value(2).toString();
        entry.visited = QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong());
        // fromMSecsSinceEpoch() gives local time, which makes this the local day.
        entry.day = entry.visited.date();
        result.append(entry);
    }
    return result;
}

int HistoryStore::count()
{
    flush();
    QSqlQuery query = m_database.read(QStringLiteral("SELECT COUNT(*) FROM visits"));
    return query.next() ? query.value(0).toInt() : 0;
}

void HistoryStore::remove(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // Held changes go first: with the newest row of an address already deleted, their UPDATE would
    // land on an older visit.
    flush();
    for (const qint64 id : ids)
        m_database.write(QStringLiteral("DELETE FROM visits WHERE id = ?"), {id});
    // Done before the signal, since its listeners read the visits again.
    m_database.flush();
    emit removed();
}

void HistoryStore::clear()
{
    // The rows these changes were meant for are about to go, so they are dropped unwritten.
    m_writeHeld.stop();
    m_held.clear();
    m_database.write(QStringLiteral("DELETE FROM visits"));
    m_database.flush();
    emit removed();
}
