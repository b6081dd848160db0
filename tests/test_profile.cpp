#include "LoopbackServer.h"
#include "TestApplication.h"

#include "engine/EngineProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// The engine's profile: what sites store outlasts the program in the
// persistent profile, and nothing at all is kept by a private one.
class ProfileTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signInsSurviveARestart();
    void privateProfileKeepsNothing();
    void clearingForgetsCookiesAndSiteData();

private:
    // The Cookie header of the first request for path at or after index from.
    QByteArray cookieSentFor(const QString &path, qsizetype from) const;
    // One run of the program: a profile in folder, one page, then gone.
    // Returns the page's title after script ran on page path.
    QString run(EngineProfile::Kind kind, const QString &path, const QString &script = {}, const QString &root = {});

    QTemporaryDir home;
    LoopbackServer server;
};

void ProfileTest::initTestCase()
{
    server.respond(QStringLiteral("/signin"), 200,
        "Content-Type: text/html\r\nSet-Cookie: session=kept; Max-Age=86400; Path=/\r\n",
        "<html><head><title>signed in</title></head><body><script>"
        "localStorage.setItem('who', 'ada');</script></body></html>");
    server.page(QStringLiteral("/check"), "<html><head><title>check</title></head><body></body></html>");
}

QByteArray ProfileTest::cookieSentFor(const QString &path, qsizetype from) const
{
    const qsizetype at = server.requests.indexOf(path, from);
    return at < 0 ? QByteArray("no request for ") + path.toUtf8() : server.cookies.at(at);
}

QString ProfileTest::run(EngineProfile::Kind kind, const QString &path, const QString &script, const QString &root)
{
    const QDir folder(root.isEmpty() ? home.path() : root);
    EngineProfile profile(kind, folder.filePath(QStringLiteral("data")), folder.filePath(QStringLiteral("cache")));
    auto page = std::make_unique<QWebEnginePage>(profile.profile());
    if (!loadSync(page.get(), server.url(path)))
        return QStringLiteral("not loaded");
    const QString answer = script.isEmpty() ? page->title() : evaluateJavaScriptSync(page.get(), script).toString();
    page.reset();
    return answer;
}

void ProfileTest::signInsSurviveARestart()
{
    QCOMPARE(run(EngineProfile::Kind::Persistent, QStringLiteral("/signin")), QStringLiteral("signed in"));
    // Started again: the server sees the cookie, the page its stored value.
    QCOMPARE(run(EngineProfile::Kind::Persistent, QStringLiteral("/check"), QStringLiteral("localStorage.getItem('who')")),
        QStringLiteral("ada"));
    QVERIFY(server.cookies.contains(QByteArray("session=kept")));
    QVERIFY(QDir(home.filePath(QStringLiteral("data"))).exists());
}

void ProfileTest::privateProfileKeepsNothing()
{
    QTemporaryDir root;
    const QString storage = QStringLiteral("String(localStorage.getItem('who'))");
    QCOMPARE(run(EngineProfile::Kind::Private, QStringLiteral("/signin"), {}, root.path()), QStringLiteral("signed in"));
    const qsizetype before = server.requests.size();
    QCOMPARE(run(EngineProfile::Kind::Private, QStringLiteral("/check"), storage, root.path()), QStringLiteral("null"));
    // Only the second run's page counts: the first page's favicon request
    // may reach the server late, rightly carrying that run's cookie.
    const QByteArray sent = cookieSentFor(QStringLiteral("/check"), before);
    QVERIFY2(sent.isEmpty(), sent.constData());
    QVERIFY2(QDir(root.path()).isEmpty(), "a private run wrote to disk");
}

void ProfileTest::clearingForgetsCookiesAndSiteData()
{
    {
        EngineProfile profile(EngineProfile::Kind::Persistent, home.filePath(QStringLiteral("data")),
            home.filePath(QStringLiteral("cache")));
        QWebEnginePage page(profile.profile());
        QVERIFY(loadSync(&page, server.url(QStringLiteral("/signin"))));
        profile.clearPrivateData();
        QTest::qWait(500);
    }
    QCOMPARE(run(EngineProfile::Kind::Persistent, QStringLiteral("/check"), QStringLiteral("String(localStorage.getItem('who'))")),
        QStringLiteral("null"));
    QCOMPARE(cookieSentFor(QStringLiteral("/check"), server.requests.lastIndexOf(QStringLiteral("/check"))), QByteArray());
}

VANTREEL_TEST_MAIN(ProfileTest)
#include "test_profile.moc"
