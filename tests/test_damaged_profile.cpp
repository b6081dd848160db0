#include "LoopbackServer.h"
#include "TestApplication.h"

#include "engine/EngineProfile.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// Damaged files in the engine's profile never stop the browser: with a cookie
// database or site storage cut short or overwritten (a full disk, a crash
// while writing, a bad copy), the next start opens pages, and sites can sign
// in and store again and be remembered across the start after.
class DamagedProfileTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedCookieDatabase_data() { damages(); }
    void damagedCookieDatabase();
    void damagedSiteStorage_data() { damages(); }
    void damagedSiteStorage();

private:
    enum class Damage { Truncated, Garbage, Empty };
    static void damages();
    // Damages every file under the profile's data folder whose path (from
    // that folder) starts with prefix; false when there was none.
    static bool damage(const QString &dataFolder, const QString &prefix, Damage how);
    // One run of the program, as in test_profile: a profile in root, one
    // page, then gone. Returns the page's title or the script's answer.
    QString run(const QString &root, const QString &path, const QString &script = {});

    LoopbackServer server;
};

void DamagedProfileTest::initTestCase()
{
    server.respond(QStringLiteral("/signin"), 200,
        "Content-Type: text/html\r\nSet-Cookie: session=kept; Max-Age=86400; Path=/\r\n",
        "<html><head><title>signed in</title></head><body><script>"
        "localStorage.setItem('who', 'ada');</script></body></html>");
    server.page(QStringLiteral("/check"), "<html><head><title>check</title></head><body></body></html>");
}

void DamagedProfileTest::damages()
{
    QTest::addColumn<Damage>("how");
    QTest::newRow("cut short") << Damage::Truncated;
    QTest::newRow("garbage") << Damage::Garbage;
    QTest::newRow("empty") << Damage::Empty;
}

bool DamagedProfileTest::damage(const QString &dataFolder, const QString &prefix, Damage how)
{
    const QDir data(dataFolder);
    bool found = false;
    QDirIterator files(dataFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!data.relativeFilePath(path).startsWith(prefix))
            continue;
        QFile file(path);
        const qint64 size = file.size();
        if (!file.open(QIODevice::ReadWrite))
            return false;
        found = true;
        switch (how) {
        case Damage::Truncated: file.resize(size / 3); break;
        case Damage::Empty: file.resize(0); break;
        case Damage::Garbage: {
            QByteArray noise(std::max<qint64>(size, 64), Qt::Uninitialized);
            QRandomGenerator generator(7);
            for (char &byte : noise)
                byte = static_cast<char>(generator.bounded(256));
            file.write(noise);
            break;
        }
        }
    }
    return found;
}

QString DamagedProfileTest::run(const QString &root, const QString &path, const QString &script)
{
    const QDir folder(root);
    EngineProfile profile(
        EngineProfile::Kind::Persistent, folder.filePath(QStringLiteral("data")), folder.filePath(QStringLiteral("cache")));
    auto page = std::make_unique<QWebEnginePage>(profile.profile());
    if (!loadSync(page.get(), server.url(path)))
        return QStringLiteral("not loaded");
    const QString answer = script.isEmpty() ? page->title() : evaluateJavaScriptSync(page.get(), script).toString();
    page.reset();
    return answer;
}

void DamagedProfileTest::damagedCookieDatabase()
{
    QFETCH(Damage, how);
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    QCOMPARE(run(home.path(), QStringLiteral("/signin")), QStringLiteral("signed in"));
    QVERIFY2(damage(data, QStringLiteral("Cookies"), how), "no cookie database to damage");

    // The start after the damage: the page loads, the site signs in again...
    QCOMPARE(run(home.path(), QStringLiteral("/signin")), QStringLiteral("signed in"));
    // ...and the start after that still sends its cookie.
    const qsizetype before = server.requests.size();
    QCOMPARE(run(home.path(), QStringLiteral("/check")), QStringLiteral("check"));
    const qsizetype at = server.requests.indexOf(QStringLiteral("/check"), before);
    QVERIFY(at >= 0);
    QCOMPARE(server.cookies.at(at), QByteArray("session=kept"));
}

void DamagedProfileTest::damagedSiteStorage()
{
    QFETCH(Damage, how);
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QString stored = QStringLiteral("String(localStorage.getItem('who'))");
    QCOMPARE(run(home.path(), QStringLiteral("/signin")), QStringLiteral("signed in"));
    QCOMPARE(run(home.path(), QStringLiteral("/check"), stored), QStringLiteral("ada"));
    QVERIFY2(damage(data, QStringLiteral("Local Storage"), how), "no site storage to damage");

    QCOMPARE(run(home.path(), QStringLiteral("/signin")), QStringLiteral("signed in"));
    QCOMPARE(run(home.path(), QStringLiteral("/check"), stored), QStringLiteral("ada"));
}

VANTREEL_TEST_MAIN(DamagedProfileTest)
#include "test_damaged_profile.moc"
