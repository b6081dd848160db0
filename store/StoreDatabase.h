#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <vector>

// The one SQLite database behind history, favorites and site zoom, through
// Qt SQL's QSQLITE driver. Opening it never fails: a file that is not a
// sound database of ours (unreadable, damaged, another program's, or made by
// a newer Vantreel) is set aside under a ".damaged-<time>" name and a fresh
// one is made; if even that cannot be written, the store lives in memory for
// this run. startMessage() then says so in plain words for the window to show.
//
// Opening reads only what it must: the file's header and its schema. The
// whole file is checked later, off the window's thread (checkFile(), run by
// BrowserStore); a failed check is noted beside the file, and the next start
// checks the file in full and sets it aside if it is still unsound.
//
// Writes are queued and committed together in one transaction a few hundred
// milliseconds later (or on flush()), so that a visit costs the window's
// thread no disk wait. Reads that go to SQL call flush() first.
class StoreDatabase final : public QObject {
    Q_OBJECT

public:
    // The newest schema; each version has its step in migrate().
    static constexpr int SchemaVersion = 3;
    static constexpr int CommitDelayMs = 300;

    // The database file "store.sqlite" in folder (made if missing).
    static std::unique_ptr<StoreDatabase> openInFolder(const QString &folder);
    // A database in memory only: a private run's store, which writes nothing.
    static std::unique_ptr<StoreDatabase> openInMemory();
    ~StoreDatabase() override;

    static QString fileName() { return QStringLiteral("store.sqlite"); }
    // Beside the database after a failed check: the next start checks it in full.
    static QString failedCheckSuffix() { return QStringLiteral(".failed-check"); }

    // The full check of a database file (SQLite's quick_check) on a read-only
    // connection of its own, for any thread; returns what is wrong, or an
    // empty string. interrupt, when given, is set to a function that stops the
    // check from another thread while it runs, and reset before it returns.
    struct CheckInterrupt;
    static QString checkFile(const QString &path, CheckInterrupt *interrupt = nullptr);
    // Records that the file failed its check (why), for the next start.
    void noteFailedCheck(const QString &why);

    QSqlDatabase &connection() { return m_db; }
    bool isInMemory() const { return m_filePath.isEmpty(); }
    // The database file, empty for one in memory.
    QString filePath() const { return m_filePath; }
    // Why the kept data could not be used this time; empty when all is well.
    QString startMessage() const { return m_startMessage; }

    // Queues one statement with its bound values; committed within CommitDelayMs.
    void write(const QString &sql, const QVariantList &values = {});
    // Commits every queued statement now, in one transaction.
    void flush();
    // Commits, and moves the write-ahead log into the file and empties it, so
    // that deleted rows leave no copy behind in the log.
    void forgetDeleted();

    // Runs a read with bound values after committing the queue; the query is
    // positioned before its first row. Fails quietly: a failed read has no rows.
    QSqlQuery read(const QString &sql, const QVariantList &values = {});

    // Schema steps from version `from` up to SchemaVersion, on an open
    // connection, in one transaction. Public so that tests can make an older
    // database with the steps as they were.
    static bool migrate(QSqlDatabase &db, int from, int to = SchemaVersion);

private:
    explicit StoreDatabase(const QString &connectionName);
    // Opens m_filePath and brings it to SchemaVersion; returns why it is
    // unusable, or an empty string.
    QString openFile();
    bool openMemory();
    void setAside();
    QSqlQuery &prepared(const QString &sql);

    struct PendingWrite {
        QString sql;
        QVariantList values;
    };

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_filePath;
    QString m_startMessage;
    std::vector<PendingWrite> m_pending;
    QHash<QString, QSqlQuery> m_prepared;
    QTimer m_commitTimer;
};

// Lets one thread stop another's checkFile() early (at exit).
struct StoreDatabase::CheckInterrupt {
    void stop();

private:
    friend class StoreDatabase;
    std::mutex mutex;
    void *handle = nullptr; // the checking connection's sqlite3 while it runs
    bool stopped = false;
};
