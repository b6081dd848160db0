#include "LoopbackServer.h"
#include "TestApplication.h"

#include "engine/EngineProfile.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// One run of the program: this executable, started again with these set,
// opens a persistent profile in the folder and loads the addresses (one a
// line) in turn in one page; it prints "notice: " and each thing the profile
// set aside, and, given a script, "answer: " and what the script gave on the
// last page.
constexpr auto RunFolder = "VANTREEL_RUN_FOLDER";
constexpr auto RunAddresses = "VANTREEL_RUN_ADDRESSES";
constexpr auto RunScript = "VANTREEL_RUN_SCRIPT";

QString dataFolder(const QString &root) { return QDir(root).filePath(QStringLiteral("data")); }

int runOnce()
{
    const QDir root(qEnvironmentVariable(RunFolder));
    EngineProfile profile(
        EngineProfile::Kind::Persistent, dataFolder(root.path()), root.filePath(QStringLiteral("cache")));
    QTextStream out(stdout);
    for (const QString &notice : profile.setAsideNotices())
        out << "notice: " << notice << '\n';
    auto page = std::make_unique<QWebEnginePage>(profile.profile());
    for (const QString &address : qEnvironmentVariable(RunAddresses).split(QLatin1Char('\n'))) {
        if (!loadSync(page.get(), QUrl(address)))
            return 1;
    }
    if (qEnvironmentVariableIsSet(RunScript))
        out << "answer: " << evaluateJavaScriptSync(page.get(), qEnvironmentVariable(RunScript)).toString() << '\n';
    page.reset();
    // Chromium writes cookies on a timer as well as at the end; about one run
    // in five lost the last cookie without this pause, which is a race at the
    // end of a run and not what these tests are about.
    QTest::qWait(1000);
    return 0;
}

} // namespace

// Damaged files in the engine's profile never stop the browser: with a cookie
// database or site storage cut short, overwritten or emptied while the
// program was not running (a full disk, a crash while writing, a bad copy),
// the next start opens pages and sites sign in and store again. Chromium
// rebuilds damaged site storage by itself; a cookie database it cannot read
// leaves it with no cookies at all, so the profile sets that aside first and
// says so.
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
    struct Run {
        bool loaded = false;
        QStringList notices;
        QString answer;
    };
    static void damages();
    // One run of the program in a process of its own, ended when this
    // returns: the engine holds a profile's files as long as its process
    // lives, as the program does.
    Run runApart(const QString &root, const QStringList &paths, const QString &script = {});
    // Damages every file under the profile's data folder whose path from
    // there starts with prefix; false when there was none.
    static bool damage(const QString &root, const QString &prefix, Damage how);
    // The Cookie header of the first request for path at or after index from.
    QByteArray cookieSentFor(const QString &path, qsizetype from) const;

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
    // Whether the cookie database is set aside: an empty one is a database
    // with no tables yet, which the engine fills.
    QTest::addColumn<Damage>("how");
    QTest::addColumn<bool>("cookiesSetAside");
    QTest::newRow("cut short") << Damage::Truncated << true;
    QTest::newRow("garbage") << Damage::Garbage << true;
    QTest::newRow("empty") << Damage::Empty << false;
}

DamagedProfileTest::Run DamagedProfileTest::runApart(const QString &root, const QStringList &paths, const QString &script)
{
    QStringList addresses;
    for (const QString &path : paths)
        addresses << server.url(path).toString();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(RunFolder), root);
    environment.insert(QString::fromLatin1(RunAddresses), addresses.join(QLatin1Char('\n')));
    if (!script.isEmpty())
        environment.insert(QString::fromLatin1(RunScript), script);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QCoreApplication::applicationFilePath(), {});
    // The server answers on this thread: wait with the event loop running.
    Run run;
    run.loaded = finished.wait(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("notice: ")))
            run.notices << line.mid(8);
        else if (line.startsWith(QLatin1String("answer: ")))
            run.answer = line.mid(8);
    }
    return run;
}

bool DamagedProfileTest::damage(const QString &root, const QString &prefix, Damage how)
{
    const QDir data(dataFolder(root));
    bool found = false;
    QDirIterator files(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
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

QByteArray DamagedProfileTest::cookieSentFor(const QString &path, qsizetype from) const
{
    const qsizetype at = server.requests.indexOf(path, from);
    return at < 0 ? QByteArray("no request for ") + path.toUtf8() : server.cookies.at(at);
}

void DamagedProfileTest::damagedCookieDatabase()
{
    QFETCH(Damage, how);
    QFETCH(bool, cookiesSetAside);
    QTemporaryDir home;
    QVERIFY(runApart(home.path(), {QStringLiteral("/signin")}).loaded);
    QVERIFY2(damage(home.path(), QStringLiteral("Cookies"), how), "no cookie database to damage");

    // The start after the damage: pages load, the person is told what was
    // set aside and where it is kept, and the site signs in again...
    qsizetype before = server.requests.size();
    const Run after = runApart(home.path(), {QStringLiteral("/signin"), QStringLiteral("/check")});
    QVERIFY(after.loaded);
    QCOMPARE(cookieSentFor(QStringLiteral("/check"), before), QByteArray("session=kept"));
    QStringList kept = QDir(dataFolder(home.path())).entryList({QStringLiteral("Cookies.damaged-*")}, QDir::Files);
    kept.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-journal")); });
    if (cookiesSetAside) {
        QCOMPARE(after.notices.size(), 1);
        const QString notice = after.notices.first();
        QVERIFY2(notice.contains(QStringLiteral("cookies were damaged and have been set aside")), qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("sign in again")));
        QCOMPARE(kept.size(), 1);
        QVERIFY(notice.contains(kept.first()));
    } else {
        QVERIFY2(after.notices.isEmpty(), qPrintable(after.notices.join(QLatin1Char('\n'))));
        QVERIFY(kept.isEmpty());
    }

    // ...and the start after that remembers the sign-in, with nothing to say.
    before = server.requests.size();
    const Run next = runApart(home.path(), {QStringLiteral("/check")});
    QVERIFY(next.loaded);
    QVERIFY(next.notices.isEmpty());
    QCOMPARE(cookieSentFor(QStringLiteral("/check"), before), QByteArray("session=kept"));
}

void DamagedProfileTest::damagedSiteStorage()
{
    QFETCH(Damage, how);
    QTemporaryDir home;
    const QString stored = QStringLiteral("String(localStorage.getItem('who'))");
    QVERIFY(runApart(home.path(), {QStringLiteral("/signin")}).loaded);
    QVERIFY2(damage(home.path(), QStringLiteral("Local Storage"), how), "no site storage to damage");

    // The engine rebuilds the storage by itself: pages load, nothing is set
    // aside, the site stores again and finds it at the next start.
    const Run after = runApart(home.path(), {QStringLiteral("/check"), QStringLiteral("/signin")});
    QVERIFY(after.loaded);
    QVERIFY(after.notices.isEmpty());
    QCOMPARE(runApart(home.path(), {QStringLiteral("/check")}, stored).answer, QStringLiteral("ada"));
}

int main(int argc, char **argv)
{
    PrepareEngineEnvironment();
    Application app(argc, argv);
    if (qEnvironmentVariableIsSet(RunFolder))
        return runOnce();
    DamagedProfileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_damaged_profile.moc"
