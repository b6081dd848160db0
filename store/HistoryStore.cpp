#include "store/HistoryStore.h"

#include "store/StoreDatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// A LIKE pattern that matches text anywhere, its own % _ and \ taken literally.
QString ContainsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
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
{ }

bool HistoryStore::isKept(const QUrl &url)
{
    static const QStringList schemes = {"http", "https", "ftp", "file"};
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
    m_database.write(QStringLiteral("UPDATE visits SET title = ? WHERE id ="
                                    " (SELECT id FROM visits WHERE url = ? ORDER BY visited_at DESC, id DESC LIMIT 1)"),
        {title.isNull() ? QStringLiteral("") : title, url.toString()});
    emit titleChanged(url, title);
}

QList<HistoryEntry> HistoryStore::entries(const QString &search, int limit)
{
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
        entry.day = entry.visited.date();
        result.append(entry);
    }
    return result;
}

int HistoryStore::count()
{
    QSqlQuery query = m_database.read(QStringLiteral("SELECT COUNT(*) FROM visits"));
    return query.next() ? query.value(0).toInt() : 0;
}

void HistoryStore::remove(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    for (const qint64 id : ids)
        m_database.write(QStringLiteral("DELETE FROM visits WHERE id = ?"), {id});
    m_database.flush();
    emit removed();
}

void HistoryStore::clear()
{
    m_database.write(QStringLiteral("DELETE FROM visits"));
    m_database.flush();
    emit removed();
}
