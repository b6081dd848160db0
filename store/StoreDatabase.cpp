/*
 * Opens an SQLite database, brings its schema up to date and batches the writes to it. Opening
 * goes from openFile() to setAside() and a second openFile(), then to openMemory(). write() only
 * queues; flush() runs the queue through cached prepared statements in one transaction, and read()
 * flushes first so that it sees earlier writes. The cached statements belong to the connection and
 * are dropped before it closes. checkFile() uses a separate connection, whose handle
 * CheckInterrupt shares between threads under a mutex.
 */
#include "store/StoreDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QtDebug>

#include <sqlite3.h>

#include <atomic>

namespace {

// Qt keeps connections in one process-wide table, and adding a name twice replaces the first, so
// each store and each check needs its own. The counter is atomic because a check may run on
// another thread.
QString NewConnectionName()
{
    static std::atomic<int> counter = 0;
    return QStringLiteral("vantreel-store-%1").arg(++counter);
}

bool Exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    qWarning().noquote() << "store:" << sql.left(60) << query.lastError().text();
    return false;
}

// Version 1: visits, favorites and site zoom.
const char *const Version1[] = {
    "CREATE TABLE visits (id INTEGER PRIMARY KEY, url TEXT NOT NULL, title TEXT NOT NULL DEFAULT '',"
    " visited_at INTEGER NOT NULL)",
    "CREATE INDEX visits_by_time ON visits (visited_at)",
    "CREATE INDEX visits_by_url ON visits (url, visited_at)",
    "CREATE TABLE favorites (id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, position INTEGER NOT NULL,"
    " is_folder INTEGER NOT NULL, name TEXT NOT NULL, url TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE site_zoom (host TEXT PRIMARY KEY, factor REAL NOT NULL)",
};
// Version 2: a favorite keeps when it was added (the bookmark file's ADD_DATE).
const char *const Version2[] = {
    "ALTER TABLE favorites ADD COLUMN added_at INTEGER NOT NULL DEFAULT 0",
};

// Version 3: what a bookmark file carries besides names and addresses (a
// separator, an item's description, an entry's keyword, the toolbar folder's
// mark), and an unknown date kept as NULL rather than 0. SQLite cannot drop
// a column's NOT NULL, so the table is made anew and the rows copied over.
const char *const Version3[] = {
    "CREATE TABLE favorites_3 (id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, position INTEGER NOT NULL,"
    " is_folder INTEGER NOT NULL, name TEXT NOT NULL, url TEXT NOT NULL DEFAULT '', added_at INTEGER,"
    " is_separator INTEGER NOT NULL DEFAULT 0, description TEXT NOT NULL DEFAULT '',"
    " keyword TEXT NOT NULL DEFAULT '', is_toolbar INTEGER NOT NULL DEFAULT 0)",
    "INSERT INTO favorites_3 (id, parent, position, is_folder, name, url, added_at)"
    " SELECT id, parent, position, is_folder, name, url, NULLIF(added_at, 0) FROM favorites",
    "DROP TABLE favorites",
    "ALTER TABLE favorites_3 RENAME TO favorites",
};

// Looked for after migration: a file whose user_version is already 3 skips every step, so the
// number alone does not show that its tables are there.
const QStringList RequiredTables = {"visits", "favorites", "site_zoom"};

quint32 BigEndian32(const QByteArray &bytes, int at)
{
    // Going through quint8 keeps a byte of 0x80 or more from being sign-extended where char is
    // signed. Bytes 00 00 01 02 give 1 << 8 | 2 = 258.
    const auto byte = [&](int i) { return quint32(quint8(bytes.at(at + i))); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// SQLite's check of every page; empty when the file is sound.
QString QuickCheck(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return query.lastError().text();
    if (query.value(0).toString() != QLatin1String("ok"))
        return QStringLiteral("quick_check: ") + query.value(0).toString().left(200);
    return {};
}

// What the first 100 bytes of the file tell without reading further: that
// it is an SQLite database, and not one cut short. Empty when nothing is
// wrong, or when the file is empty or missing (SQLite makes it anew).
QString HeaderProblem(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("not an SQLite database");
    // The page count is valid only when the header says so (offset 92 holds
    // the change counter it was written with). While a write-ahead log is
    // kept beside the file, the file may lag behind it: SQLite completes it
    // from the log.
    const quint32 pageSizeField = quint32(quint8(header.at(16))) << 8 | quint8(header.at(17));
    // Two bytes cannot hold 65536, so the format writes it as 1. Bytes 10 00 (hex) give 4096; with
    // a page count of 10 that makes 40960 bytes, and a file of 36864 is reported as cut short.
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const qint64 pageCount = BigEndian32(header, 28);
    const bool countValid = BigEndian32(header, 24) == BigEndian32(header, 92);
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (countValid && !(log.exists() && log.size() > 0) && pageCount * pageSize > file.size())
        return QStringLiteral("cut short: %1 of %2 bytes").arg(file.size()).arg(pageCount * pageSize);
    return {};
}

} // namespace

StoreDatabase::StoreDatabase(const QString &connectionName)
    : m_connectionName(connectionName)
{
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(CommitDelayMs);
    connect(&m_commitTimer, &QTimer::timeout, this, &StoreDatabase::flush);
}

StoreDatabase::~StoreDatabase()
{
    // The order matters: flush() needs the connection and its prepared statements, the statements
    // must go before the connection closes, and m_db must drop its reference before
    // removeDatabase(), which warns of a connection still in use.
    flush();
    m_prepared.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<StoreDatabase> StoreDatabase::openInFolder(const QString &folder)
{
    std::unique_ptr<StoreDatabase> store(new StoreDatabase(NewConnectionName()));
    QDir().mkpath(folder);
    store->m_filePath = QDir(folder).filePath(fileName());
    const QString problem = store->openFile();
    if (problem.isEmpty())
        return store;

    qWarning().noquote() << "store:" << store->m_filePath << "is unusable:" << problem;
    const QString keptAs = QFileInfo(store->m_filePath).fileName() + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    store->setAside();
    const QString retry = store->openFile();
    if (retry.isEmpty()) {
        store->m_startMessage = QObject::tr("Vantreel could not read your saved history, favorites and zoom "
                                            "settings, so it started with empty ones. The old file was kept "
                                            "as \"%1\" in %2.")
                                    .arg(keptAs, QDir::toNativeSeparators(folder));
        return store;
    }
    qWarning().noquote() << "store: a fresh database cannot be made either:" << retry;
    // isInMemory() tests for an empty path, so from here on noteFailedCheck() and forgetDeleted()
    // leave the disk alone.
    store->m_filePath.clear();
    store->openMemory();
    store->m_startMessage = QObject::tr("Vantreel cannot save history, favorites or zoom settings in %1, so "
                                        "nothing you do in this session will be kept.")
                                .arg(QDir::toNativeSeparators(folder));
    return store;
}

std::unique_ptr<StoreDatabase> StoreDatabase::openInMemory()
{
    std::unique_ptr<StoreDatabase> store(new StoreDatabase(NewConnectionName()));
    store->openMemory();
    return store;
}

bool StoreDatabase::openMemory()
{
    // After failed tries on a file, its connection is still registered under this name and may be
    // open. It is removed so that the memory database starts on a new one.
    if (m_db.isValid()) {
        m_prepared.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open()) {
        qWarning().noquote() << "store: no SQLite driver:" << m_db.lastError().text();
        return false;
    }
    return migrate(m_db, 0);
}

QString StoreDatabase::openFile()
{
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_filePath);
    // The full check reads every page: on the start path only after a
    // check in an earlier run failed.
    if (const QString problem = HeaderProblem(m_filePath); !problem.isEmpty())
        return problem;
    // Reached only once the header has passed, so a file that is plainly no database is not handed
    // to SQLite.
    if (!m_db.open())
        return m_db.lastError().text();
    const QString failedCheck = m_filePath + failedCheckSuffix();
    if (QFile::exists(failedCheck)) {
        if (const QString problem = QuickCheck(m_db); !problem.isEmpty())
            return problem;
        // The note goes only after the file passes; a start broken off during the check leaves it
        // for the next one.
        QFile::remove(failedCheck);
    }

    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return query.lastError().text();
    const int version = query.value(0).toInt();
    // Ends the read before the journal mode changes and migrate() begins its transaction.
    query.finish();
    if (version > SchemaVersion)
        return QStringLiteral("made by a newer version (%1)").arg(version);
    // A new database has version 0 and no tables. With tables, version 0 means that migrate() did
    // not make them, as it sets the number in the same transaction.
    if (version == 0 && !m_db.tables().isEmpty())
        return QStringLiteral("another program's database");
    Exec(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Exec(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The history window's search reads many pages: map the file rather
    // than copy each page through read calls, and keep more of it cached.
    Exec(m_db, QStringLiteral("PRAGMA mmap_size=268435456"));
    Exec(m_db, QStringLiteral("PRAGMA cache_size=-16000"));
    // What the person deletes is overwritten, not left in free pages.
    Exec(m_db, QStringLiteral("PRAGMA secure_delete=ON"));
    if (!migrate(m_db, version))
        return QStringLiteral("the schema could not be brought up to date");
    const QStringList tables = m_db.tables();
    for (const QString &table : RequiredTables) {
        if (!tables.contains(table))
            return QStringLiteral("table %1 is missing").arg(table);
    }
    return {};
}

QString StoreDatabase::checkFile(const QString &path, CheckInterrupt *interrupt)
{
    const QString name = NewConnectionName() + QStringLiteral("-check");
    QString problem;
    {
        // The block around this ends the life of the connection and its queries before
        // removeDatabase() below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else if (!interrupt) {
            problem = QuickCheck(db);
        } else {
            bool stopped = false;
            {
                // The handle is published and the flag read under one lock: an earlier stop() is
                // seen here and the check is skipped, a later one finds the handle. The driver's
                // QVariant holds an sqlite3 pointer, so its data is a pointer to that pointer.
                const std::lock_guard lock(interrupt->mutex);
                interrupt->handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
                stopped = interrupt->stopped;
            }
            if (!stopped)
                problem = QuickCheck(db);
            // The handle is taken back before db closes, so stop() cannot reach a connection that
            // is gone.
            const std::lock_guard lock(interrupt->mutex);
            interrupt->handle = nullptr;
            // A check cut short says nothing of the file.
            if (interrupt->stopped)
                problem.clear();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

void StoreDatabase::CheckInterrupt::stop()
{
    // Held through sqlite3_interrupt(), so that checkFile() cannot clear the handle and close the
    // connection during the call. stopped is not reset: a later check given the same interrupt is
    // skipped.
    const std::lock_guard lock(mutex);
    stopped = true;
    if (handle)
        sqlite3_interrupt(static_cast<sqlite3 *>(handle));
}

void StoreDatabase::noteFailedCheck(const QString &why)
{
    if (isInMemory())
        return;
    QFile note(m_filePath + failedCheckSuffix());
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write(why.toUtf8() + '\n');
}

void StoreDatabase::setAside()
{
    m_prepared.clear();
    m_db.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QFile::remove(m_filePath + failedCheckSuffix());
    // The companions move too, since a log or journal left under the old name could be applied to
    // the fresh file. Their suffix stays last, as in store.sqlite.damaged-TIME-wal, which is where
    // SQLite looks for the log of the renamed database.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString from = m_filePath + QLatin1String(suffix);
        if (!QFile::exists(from))
            continue;
        const QString to = m_filePath + QStringLiteral(".damaged-") + stamp + QLatin1String(suffix);
        QFile::remove(to);
        if (!QFile::rename(from, to))
            QFile::remove(from);
    }
}

bool StoreDatabase::migrate(QSqlDatabase &db, int from, int to)
{
    // steps[n - 1] leads from version n - 1 to n, so a new version needs a row here, and to must
    // not exceed the number of rows. Going from 1 to 3 runs steps[1] and steps[2].
    static const std::vector<std::vector<const char *>> steps = {
        {std::begin(Version1), std::end(Version1)},
        {std::begin(Version2), std::end(Version2)},
        {std::begin(Version3), std::end(Version3)},
    };
    if (from >= to)
        return true;
    // SQLite's schema changes are transactional and user_version is set in the same transaction,
    // so a step that fails leaves the old tables with their old number.
    if (!db.transaction())
        return false;
    for (int version = from + 1; version <= to; ++version) {
        for (const char *statement : steps[version - 1]) {
            if (!Exec(db, QString::fromLatin1(statement))) {
                db.rollback();
                return false;
            }
        }
    }
    // PRAGMA takes no bound values; the version is our own number.
    if (!Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(to))) {
        db.rollback();
        return false;
    }
    return db.commit();
}

QSqlQuery &StoreDatabase::prepared(const QString &sql)
{
    // The key is the whole SQL text, so values must be bound rather than written into it, or the
    // cache grows with each write. The returned reference lasts only until the hash next grows;
    // flush() is done with one before it asks for another.
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        found = m_prepared.emplace(sql, m_db);
        if (!found->prepare(sql))
            qWarning().noquote() << "store:" << sql.left(60) << found->lastError().text();
    }
    return *found;
}

void StoreDatabase::write(const QString &sql, const QVariantList &values)
{
    m_pending.push_back({sql, values});
    // A running timer is not restarted, so a steady stream of writes cannot put off the commit:
    // writes at 0, 200 and 250 ms go out together at about 300 ms.
    if (!m_commitTimer.isActive())
        m_commitTimer.start();
}

void StoreDatabase::flush()
{
    m_commitTimer.stop();
    if (m_pending.empty() || !m_db.isOpen())
        return;
    std::vector<PendingWrite> writes;
    writes.swap(m_pending);
    m_db.transaction();
    // Statements run in the order they were queued, so a DELETE queued after an INSERT has the
    // last word. One that fails is logged, and the loop goes on to the next.
    for (const PendingWrite &write : writes) {
        QSqlQuery &query = prepared(write.sql);
        for (int i = 0; i < write.values.size(); ++i)
            query.bindValue(i, write.values.at(i));
        if (!query.exec())
            qWarning().noquote() << "store:" << write.sql.left(60) << query.lastError().text();
        // Resets the cached statement, so that it is not still active at the commit and can be
        // bound again.
        query.finish();
    }
    if (!m_db.commit())
        qWarning().noquote() << "store: commit failed:" << m_db.lastError().text();
}

void StoreDatabase::forgetDeleted()
{
    // Queued deletions must be committed first: the checkpoint moves only committed pages.
    flush();
    if (!isInMemory())
        Exec(m_db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The returned query stays tied to the connection, so callers must let go of it before the store
// is destroyed. It is forward-only: rows can be stepped through once with next().
QSqlQuery StoreDatabase::read(const QString &sql, const QVariantList &values)
{
    flush();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        qWarning().noquote() << "store:" << sql.left(60) << query.lastError().text();
        return query;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        qWarning().noquote() << "store:" << sql.left(60) << query.lastError().text();
    return query;
}
