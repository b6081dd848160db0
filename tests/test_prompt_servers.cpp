/*
 * Runs page questions end to end: a server provokes the engine into asking, the test passes the
 * engine's signal to PageQuestions, and the answer shows in what the page displays and what the
 * server received. The certificate and permission tests answer through FakePrompts, which also
 * records what was asked; the sign-in tests open the real dialog and work it with a ModalDriver.
 * Signals must be connected, and the driver created, before the load or script that triggers them,
 * because the answer is needed while that load or script is being waited for.
 */
#include "FakePrompts.h"
#include "LoopbackServer.h"
#include "ModalDriver.h"
#include "TestApplication.h"
#include "TlsLoopbackServer.h"

#include "engine/WebEngineAdapter.h"
#include "prompts/DialogPrompts.h"
#include "prompts/PageQuestions.h"
#include "prompts/PromptMemory.h"

#include <QAuthenticator>
#include <QLabel>
#include <QLineEdit>
#include <QWebEnginePage>

// The questions a page asks, answered by the window's own PageQuestions over
// the engine's adapter, against the test servers they need: a page over HTTPS
// with a certificate made for the test, and a page behind sign-in.
class PromptServersTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selfSignedPageRaisesCertificateErrorAndLoadsOnlyWhenAccepted();
    void signInPageAsksOnceAndGetsTheTypedCredentials();
    void cancelledSignInShowsTheServersRefusal();
    void permissionAnswersReachThePage();

private:
    bool load(const QUrl &url);
    QString pageText();

    std::unique_ptr<WebEngineAdapter> engine;
};

void PromptServersTest::init()
{
    engine = std::make_unique<WebEngineAdapter>();
    engine->view()->resize(400, 300);
    engine->view()->show();
}

// The tests connect the engine's signals to lambdas that capture their locals by reference, with
// the longer-lived test object as context. Destroying the engine after each test ends those
// connections.
void PromptServersTest::cleanup()
{
    engine.reset();
}

bool PromptServersTest::load(const QUrl &url)
{
    return loadSync(engine->page(), url);
}

QString PromptServersTest::pageText()
{
    return evaluateJavaScriptSync(engine->page(), QStringLiteral("document.body.innerText")).toString();
}

// Loads the same page three times: refused, accepted, then accepted without asking. The count of
// certificate errors goes 1, 2, 2.
void PromptServersTest::selfSignedPageRaisesCertificateErrorAndLoadsOnlyWhenAccepted()
{
    TlsLoopbackServer tls;
    tls.page(QStringLiteral("/"), "<html><body>secure page</body></html>");
    QCOMPARE(tls.url(QStringLiteral("/")).scheme(), QStringLiteral("https"));

    FakePrompts prompts;
    PromptMemory memory;
    PageQuestions questions(prompts, memory, engine->view());
    QList<CertificateProblem> problems;
    connect(engine.get(), &HtmlEngine::CertificateError, this, [&](UntrustedCertificate certificate) {
        problems << certificate.problem();
        QVERIFY(certificate.isOverridable());
        QCOMPARE(certificate.url().host(), QStringLiteral("127.0.0.1"));
        // The exception is remembered by these DER bytes, so they must be exactly the server's own
        // certificate for the memory checks below to mean anything.
        QCOMPARE(certificate.leafCertificate(), tls.certificate().toDer());
        questions.certificate(certificate, {});
    });

    // certificateAnswer has not been set yet, and the fake's starting answer must keep the page
    // from loading.
    QVERIFY(!load(tls.url(QStringLiteral("/"))));
    QCOMPARE(problems, QList{CertificateProblem::AuthorityInvalid});
    // The handshake took place but no request for the page followed: the decision falls before
    // anything is sent over HTTP.
    QVERIFY(tls.handshakes >= 1);
    QVERIFY2(!tls.requests.contains(QStringLiteral("/")), qPrintable(tls.requests.join(' ')));
    QCOMPARE(prompts.certificates.size(), std::size_t(1));
    // A refusal must leave no exception behind. The lookup uses another path to show that the path
    // does not matter.
    QVERIFY(!memory.certificateAllowed(tls.url(QStringLiteral("/other")), tls.certificate().toDer()));

    prompts.certificateAnswer = CertificateAnswer::Continue;
    QVERIFY(load(tls.url(QStringLiteral("/"))));
    // The error came a second time and was put to the person again, so the earlier refusal was not
    // held against the new attempt.
    QCOMPARE(problems.size(), 2);
    QCOMPARE(prompts.certificates.size(), std::size_t(2));
    // Kept for the run, for that host and that certificate.
    QVERIFY(memory.certificateAllowed(tls.url(QStringLiteral("/other")), tls.certificate().toDer()));
    QCOMPARE(tls.requests.count(QStringLiteral("/")), 1);
    QVERIFY(pageText().contains(QStringLiteral("secure page")));

    // Once accepted, the engine itself keeps the exception for the profile's
    // life and does not raise the error again.
    QVERIFY(load(tls.url(QStringLiteral("/"))));
    QCOMPARE(problems.size(), 2);
}

// One sign-in takes two requests: the first without credentials is turned away, the dialog opens
// once, and the engine repeats the request with what was typed.
void PromptServersTest::signInPageAsksOnceAndGetsTheTypedCredentials()
{
    LoopbackServer server;
    server.signInPage(QStringLiteral("/staff"), QStringLiteral("Staff area"), QStringLiteral("ann"),
        QStringLiteral("pa55 wörd"), "<html><body>inside</body></html>");
    DialogPrompts prompts;
    PromptMemory memory;
    PageQuestions questions(prompts, memory, engine->view());
    int asked = 0;
    connect(engine->page(), &QWebEnginePage::authenticationRequired, this,
        [&](const QUrl &url, QAuthenticator *authenticator) {
            ++asked;
            questions.signIn(url, authenticator, {});
        });
    QString shownRealm;
    ModalDriver shown(QStringLiteral("signInDialog"), [&](QDialog &dialog) {
        shownRealm = dialog.findChild<QLabel *>(QStringLiteral("realm"))->text();
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("user")), QStringLiteral("ann"));
        // Typed keys are ASCII only in Qt Test; the rest as pasted.
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
        QTest::keyClicks(password, QStringLiteral("pa55 w"));
        password->insert(QStringLiteral("örd"));
        dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });

    QVERIFY(load(server.url(QStringLiteral("/staff"))));
    QVERIFY_ANSWERED(shown);
    QCOMPARE(asked, 1);
    QVERIFY2(shownRealm.contains(QStringLiteral("Staff area")), qPrintable(shownRealm));
    QCOMPARE(server.requests.count(QStringLiteral("/staff")), 2);
    QCOMPARE(server.authorizations.first(), QByteArray());
    // Basic credentials are the Base64 of "user:password". In UTF-8 the ö takes two bytes, so
    // these 13 characters become 14 bytes, and a Latin-1 encoding would give a different header.
    QCOMPARE(server.authorizations.last(), "Basic " + QStringLiteral("ann:pa55 wörd").toUtf8().toBase64());
    QVERIFY(pageText().contains(QStringLiteral("inside")));
}

void PromptServersTest::cancelledSignInShowsTheServersRefusal()
{
    LoopbackServer server;
    server.signInPage(QStringLiteral("/staff"), QStringLiteral("Staff area"), QStringLiteral("ann"),
        QStringLiteral("pw"), "<html><body>inside</body></html>", "<html><body>no entry without a name</body></html>");
    DialogPrompts prompts;
    PromptMemory memory;
    PageQuestions questions(prompts, memory, engine->view());
    int asked = 0;
    connect(engine->page(), &QWebEnginePage::authenticationRequired, this,
        [&](const QUrl &url, QAuthenticator *authenticator) {
            // Asked again means the engine retried behind the person's back;
            // the count shows it without a second dialog to answer.
            if (++asked > 1)
                return;
            questions.signIn(url, authenticator, {});
        });
    ModalDriver shown(QStringLiteral("signInDialog"), ClickButton(QStringLiteral("cancel")));

    // The result of the load is left unchecked; what counts is the refusal page read at the end.
    load(server.url(QStringLiteral("/staff")));
    QVERIFY_ANSWERED(shown);
    QCOMPARE(asked, 1);
    QVERIFY(server.requests.count(QStringLiteral("/staff")) <= 2);
    // Base64 of a lone colon is an empty name with an empty password. Cancelling must not send
    // that as if it were an answer.
    QVERIFY(!server.authorizations.contains("Basic " + QByteArray(":").toBase64()));
    QVERIFY(pageText().contains(QStringLiteral("no entry without a name")));
}

// The page reports each outcome in its title, which is the test's only view of the answer it
// received. The request goes from the page through PermissionRequested to PageQuestions, and back
// through answerPermission.
void PromptServersTest::permissionAnswersReachThePage()
{
    LoopbackServer server;
    server.page(QStringLiteral("/ask"), R"(<html><body><script>
        function ask(what) {
            document.title = 'asking';
            if (what === 'location')
                navigator.geolocation.getCurrentPosition(
                    () => document.title = 'location given', e => document.title = 'location refused ' + e.code);
            else
                Notification.requestPermission().then(answer => document.title = 'notifications ' + answer);
        }
        </script></body></html>)");
    QVERIFY(load(server.url(QStringLiteral("/ask"))));

    FakePrompts prompts;
    PromptMemory memory;
    // The page asks from a script of the test's; here that counts as the
    // person's click.
    PageQuestions questions(prompts, memory, engine->view(), [] { return true; });
    connect(engine.get(), &HtmlEngine::PermissionRequested, this, [&](const QUrl &origin, PagePermission permission) {
        QCOMPARE(origin.host(), QStringLiteral("127.0.0.1"));
        // The answer callback copies origin and permission, so it does not depend on the signal's
        // arguments still being there when it runs.
        questions.permission(origin, permission,
            [this, origin, permission](bool granted) { engine->answerPermission(origin, permission, granted); });
    });
    // Runs script and returns the title once it has settled. An empty title, 'asking' and the bare
    // address shown for an untitled page all mean no answer yet. If the wait times out, one of
    // those is returned and the caller's comparison fails.
    const auto titleAfter = [&](const QString &script) {
        engine->page()->runJavaScript(script);
        WaitUntil(
            [&] {
                return !engine->title().isEmpty() && engine->title() != QStringLiteral("asking")
                    && engine->title() != QStringLiteral("127.0.0.1:%1/ask").arg(server.url({}).port());
            },
            5000);
        const QString title = engine->title();
        // Puts the title back to 'asking' and waits until the engine reports it. Otherwise a
        // second ask('notifications') would find the old "notifications denied" and pass without
        // waiting for a new answer.
        engine->page()->runJavaScript(QStringLiteral("document.title = 'asking'"));
        WaitUntil([&] { return engine->title() == QStringLiteral("asking"); }, 5000);
        return title;
    };

    // Error code 1: PERMISSION_DENIED.
    QCOMPARE(titleAfter(QStringLiteral("ask('location')")), QStringLiteral("location refused 1"));
    QCOMPARE(titleAfter(QStringLiteral("ask('notifications')")), QStringLiteral("notifications denied"));
    QCOMPARE(prompts.permissions.size(), std::size_t(2));
    QCOMPARE(prompts.permissions[0].permission, PagePermission::Location);
    QCOMPARE(prompts.permissions[1].permission, PagePermission::Notifications);
    // Denied for the run: asked again, the page hears the same without a box.
    QCOMPARE(titleAfter(QStringLiteral("ask('notifications')")), QStringLiteral("notifications denied"));
    QCOMPARE(prompts.permissions.size(), std::size_t(2));

    // A new run's memory, and the person allows.
    memory = PromptMemory();
    load(server.url(QStringLiteral("/ask")));
    prompts.permissionAnswer = PermissionAnswer::Allow;
    // Allowed, the page gets past the permission; with no position source
    // on the machine it then hears POSITION_UNAVAILABLE (2).
    const QString located = titleAfter(QStringLiteral("ask('location')"));
    // Both titles prove that the permission was granted; only code 1 would mean it was refused.
    QVERIFY2(located == QStringLiteral("location given") || located == QStringLiteral("location refused 2"),
        qPrintable(located));
    QCOMPARE(titleAfter(QStringLiteral("ask('notifications')")), QStringLiteral("notifications granted"));
}

VANTREEL_TEST_MAIN(PromptServersTest)
#include "test_prompt_servers.moc"
