#include "DialogDriver.h"
#include "LoopbackServer.h"
#include "TestApplication.h"
#include "TlsLoopbackServer.h"

#include "prompts/DialogPrompts.h"
#include "prompts/PromptMemory.h"

#include <QAuthenticator>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

// The test servers the questions need, met by a plain engine view: a page over
// HTTPS with a certificate made for the test, and a page behind sign-in.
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

    std::unique_ptr<QWebEngineView> view;
};

void PromptServersTest::init()
{
    view = std::make_unique<QWebEngineView>();
    view->resize(400, 300);
    view->show();
}

void PromptServersTest::cleanup()
{
    view.reset();
}

bool PromptServersTest::load(const QUrl &url)
{
    return loadSync(view->page(), url);
}

QString PromptServersTest::pageText()
{
    return evaluateJavaScriptSync(view->page(), QStringLiteral("document.body.innerText")).toString();
}

void PromptServersTest::selfSignedPageRaisesCertificateErrorAndLoadsOnlyWhenAccepted()
{
    TlsLoopbackServer tls;
    tls.page(QStringLiteral("/"), "<html><body>secure page</body></html>");
    QCOMPARE(tls.url(QStringLiteral("/")).scheme(), QStringLiteral("https"));

    bool accept = false;
    QList<QWebEngineCertificateError::Type> problems;
    PromptMemory memory;
    connect(view->page(), &QWebEnginePage::certificateError, this, [&](QWebEngineCertificateError error) {
        problems << error.type();
        QVERIFY(error.isOverridable());
        QCOMPARE(error.url().host(), QStringLiteral("127.0.0.1"));
        // The engine's chain starts with the server's own certificate.
        memory.allowCertificate(error);
        // Answered after the engine's call has returned, as a question
        // shown to the person would be.
        error.defer();
        QTimer::singleShot(0, this, [error, accept]() mutable {
            if (accept)
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
    });

    QVERIFY(!load(tls.url(QStringLiteral("/"))));
    QCOMPARE(problems, QList{QWebEngineCertificateError::CertificateAuthorityInvalid});
    QVERIFY(tls.handshakes >= 1);
    QVERIFY2(!tls.requests.contains(QStringLiteral("/")), qPrintable(tls.requests.join(' ')));
    QVERIFY(memory.certificateAllowed(tls.url(QStringLiteral("/other")), tls.certificate().toDer()));

    accept = true;
    QVERIFY(load(tls.url(QStringLiteral("/"))));
    QCOMPARE(problems.size(), 2);
    QCOMPARE(tls.requests.count(QStringLiteral("/")), 1);
    QVERIFY(pageText().contains(QStringLiteral("secure page")));

    // Once accepted, the engine itself keeps the exception for the profile's
    // life and does not raise the error again.
    QVERIFY(load(tls.url(QStringLiteral("/"))));
    QCOMPARE(problems.size(), 2);
}

void PromptServersTest::signInPageAsksOnceAndGetsTheTypedCredentials()
{
    LoopbackServer server;
    server.signInPage(QStringLiteral("/staff"), QStringLiteral("Staff area"), QStringLiteral("ann"),
        QStringLiteral("pa55 wörd"), "<html><body>inside</body></html>");
    DialogPrompts prompts;
    int asked = 0;
    connect(view->page(), &QWebEnginePage::authenticationRequired, this,
        [&](const QUrl &url, QAuthenticator *authenticator) {
            ++asked;
            AnswerAuthentication(
                authenticator, prompts.askSignIn(view.get(), {SignInTarget::Server, url, authenticator->realm()}));
        });
    QString shownRealm;
    auto shown = WhenDialogShows(QStringLiteral("signInDialog"), [&](QDialog &dialog) {
        shownRealm = dialog.findChild<QLabel *>(QStringLiteral("realm"))->text();
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("user")), QStringLiteral("ann"));
        // Typed keys are ASCII only in Qt Test; the rest as pasted.
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
        QTest::keyClicks(password, QStringLiteral("pa55 w"));
        password->insert(QStringLiteral("örd"));
        dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });

    QVERIFY(load(server.url(QStringLiteral("/staff"))));
    QCOMPARE(*shown, 1);
    QCOMPARE(asked, 1);
    QVERIFY2(shownRealm.contains(QStringLiteral("Staff area")), qPrintable(shownRealm));
    QCOMPARE(server.requests.count(QStringLiteral("/staff")), 2);
    QCOMPARE(server.authorizations.first(), QByteArray());
    QCOMPARE(server.authorizations.last(), "Basic " + QStringLiteral("ann:pa55 wörd").toUtf8().toBase64());
    QVERIFY(pageText().contains(QStringLiteral("inside")));
}

void PromptServersTest::cancelledSignInShowsTheServersRefusal()
{
    LoopbackServer server;
    server.signInPage(QStringLiteral("/staff"), QStringLiteral("Staff area"), QStringLiteral("ann"),
        QStringLiteral("pw"), "<html><body>inside</body></html>", "<html><body>no entry without a name</body></html>");
    DialogPrompts prompts;
    int asked = 0;
    connect(view->page(), &QWebEnginePage::authenticationRequired, this,
        [&](const QUrl &url, QAuthenticator *authenticator) {
            // Asked again means the engine retried behind the person's back;
            // the count shows it without a second dialog to answer.
            if (++asked > 1)
                return;
            AnswerAuthentication(
                authenticator, prompts.askSignIn(view.get(), {SignInTarget::Server, url, authenticator->realm()}));
        });
    auto shown = ClickWhenShown(QStringLiteral("signInDialog"), QStringLiteral("cancel"));

    load(server.url(QStringLiteral("/staff")));
    QCOMPARE(*shown, 1);
    QCOMPARE(asked, 1);
    QVERIFY(server.requests.count(QStringLiteral("/staff")) <= 2);
    QVERIFY(!server.authorizations.contains("Basic " + QByteArray(":").toBase64()));
    QVERIFY(pageText().contains(QStringLiteral("no entry without a name")));
}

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

    QList<QWebEnginePage::Feature> asked;
    QWebEnginePage::PermissionPolicy answer = QWebEnginePage::PermissionDeniedByUser;
    connect(view->page(), &QWebEnginePage::featurePermissionRequested, this,
        [&](const QUrl &origin, QWebEnginePage::Feature feature) {
            asked << feature;
            QCOMPARE(origin.host(), QStringLiteral("127.0.0.1"));
            // Answered after the engine's call has returned, as a question
            // shown to the person would be.
            QTimer::singleShot(0, this,
                [this, origin, feature, answer] { view->page()->setFeaturePermission(origin, feature, answer); });
        });
    const auto titleAfter = [&](const QString &script) {
        view->page()->runJavaScript(script);
        WaitUntil(
            [&] {
                return !view->title().isEmpty() && view->title() != QStringLiteral("asking")
                    && view->title() != QStringLiteral("127.0.0.1:%1/ask").arg(server.url({}).port());
            },
            5000);
        const QString title = view->title();
        view->page()->runJavaScript(QStringLiteral("document.title = 'asking'"));
        WaitUntil([&] { return view->title() == QStringLiteral("asking"); }, 5000);
        return title;
    };

    // Error code 1: PERMISSION_DENIED.
    QCOMPARE(titleAfter(QStringLiteral("ask('location')")), QStringLiteral("location refused 1"));
    QCOMPARE(titleAfter(QStringLiteral("ask('notifications')")), QStringLiteral("notifications denied"));
    QCOMPARE(asked, (QList{QWebEnginePage::Geolocation, QWebEnginePage::Notifications}));

    load(server.url(QStringLiteral("/ask")));
    answer = QWebEnginePage::PermissionGrantedByUser;
    // Allowed, the page gets past the permission; with no position source
    // on the machine it then hears POSITION_UNAVAILABLE (2).
    const QString located = titleAfter(QStringLiteral("ask('location')"));
    QVERIFY2(located == QStringLiteral("location given") || located == QStringLiteral("location refused 2"),
        qPrintable(located));
    QCOMPARE(titleAfter(QStringLiteral("ask('notifications')")), QStringLiteral("notifications granted"));
}

VANTREEL_TEST_MAIN(PromptServersTest)
#include "test_prompt_servers.moc"
