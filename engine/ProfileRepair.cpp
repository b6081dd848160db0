#include "engine/ProfileRepair.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// SQLite's primary result codes for a file that is no database, a damaged
// one, and one that needs a write before it can be read (a journal left by a
// crash is rolled back first).
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

enum class Verdict { Sound, Damaged, NeedsRollback };

Verdict verdictOf(const QSqlError &error)
{
    bool ok = false;
    // An extended code's low byte is its primary code.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return Verdict::Sound;
    if (code == SqliteCorrupt || code == SqliteNotADatabase)
        return Verdict::Damaged;
    return code == SqliteReadOnly ? Verdict::NeedsRollback : Verdict::Sound;
}

// What SQLite makes of the database at path: not a database at all, or
// failing its quick check, is damaged. Anything else it cannot do now
// (locked, no permission) counts as sound: the engine is left to it.
Verdict check(const QString &path, bool readOnly)
{
    const QString connection = QStringLiteral("profile-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Verdict verdict = Verdict::Sound;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (readOnly)
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (database.open()) {
            QSqlQuery quickCheck(database);
            if (!quickCheck.exec(QStringLiteral("PRAGMA quick_check")))
                verdict = verdictOf(quickCheck.lastError());
            else if (!quickCheck.next() || quickCheck.value(0).toString() != QLatin1String("ok"))
                verdict = Verdict::Damaged;
            quickCheck.finish();
            database.close();
        } else {
            verdict = verdictOf(database.lastError());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return verdict;
}

// Checks without changing the engine's file: read-only, or where a journal
// must be rolled back first, on a copy of both.
bool damagedDatabase(const QString &path)
{
    const Verdict verdict = check(path, true);
    if (verdict != Verdict::NeedsRollback)
        return verdict == Verdict::Damaged;
    const QTemporaryDir copy;
    const QString copied = QDir(copy.path()).filePath(QStringLiteral("check"));
    if (!copy.isValid() || !QFile::copy(path, copied)
        || !QFile::copy(path + QStringLiteral("-journal"), copied + QStringLiteral("-journal")))
        return false;
    return check(copied, false) == Verdict::Damaged;
}

} // namespace

QStringList SetAsideDamagedProfileFiles(const QString &storageFolder)
{
    QStringList notices;
    const QDir folder(storageFolder);
    const QString cookies = folder.filePath(QStringLiteral("Cookies"));
    const QFileInfo file(cookies);
    if (!file.isFile() || file.size() == 0 || !damagedDatabase(cookies))
        return notices;

    const QString aside
        = cookies + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(cookies, aside)) {
        notices << QStringLiteral("Vantreel's saved cookies are damaged and could not be set aside (%1), so sites will "
                                  "not keep you signed in.")
                       .arg(QDir::toNativeSeparators(cookies));
        return notices;
    }
    // A journal belongs to the damaged database alone.
    const QString journal = cookies + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    notices << QStringLiteral("Vantreel's saved cookies were damaged and have been set aside, so sites you were signed "
                              "in to will ask you to sign in again. The damaged file is kept as %1.")
                   .arg(QDir::toNativeSeparators(aside));
    return notices;
}
