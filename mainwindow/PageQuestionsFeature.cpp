/*
 * Connects the engine's requests for sign-in, certificates, permissions and external links to one
 * PageQuestions object and carries its answers back. Sign-in and certificate requests are passed
 * on directly, inside the engine's signal; a permission is answered by a later call to the engine.
 * Refusing a certificate or leaving for another program also involves the navigation, so that its
 * controls match the page still on screen.
 */
#include "mainwindow/PageQuestionsFeature.h"

#include "common/ErrorBox.h"
#include "desktop/DesktopLauncher.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/NavigationFeature.h"
#include "mainwindow/WindowOrigin.h"
#include "prompts/DialogPrompts.h"
#include "prompts/PageQuestions.h"
#include "prompts/PromptMemory.h"

#include <QAuthenticator>
#include <QPointer>

PageQuestionsFeature::PageQuestionsFeature(
    WindowHost &host, const MainServices &services, NavigationFeature &navigation, WindowOrigin &origin)
    : WindowFeature(host)
    , m_navigation(navigation)
    , m_launcher(services.launcher)
{
    // Both callbacks hold the origin by reference, so it has to outlive m_questions. They let the
    // questions ask whether the person acted recently, and use up that activation.
    m_questions = std::make_unique<PageQuestions>(prompts(services), promptMemory(services), host.window(),
        [&origin] { return origin.personActedRecently(); }, [&origin] { origin.forgetActivation(); });

    HtmlEngine *engine = &host.engine();
    // The engine takes the answer to a sign-in when the signal returns, and
    // to a certificate once it was deferred there.
    connect(engine, &HtmlEngine::AuthenticationRequired, this,
        [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
            RunHandler([&] { m_questions->signIn(url, authenticator, proxyHost); });
        },
        Qt::DirectConnection);
    connect(engine, &HtmlEngine::CertificateError, this,
        [this](UntrustedCertificate certificate) { RunHandler([&] { WebBrowser1CertificateError(certificate); }); },
        Qt::DirectConnection);
    // The answer travels through its own call, with the origin and permission that identify the
    // request, so it may come after this signal has returned. The engine is held by QPointer
    // because it may be gone by then.
    connect(engine, &HtmlEngine::PermissionRequested, this,
        [this, engine](const QUrl &origin, PagePermission permission) {
            RunHandler([&] {
                m_questions->permission(
                    origin, permission, [engine = QPointer(engine), origin, permission](bool granted) {
                        if (engine)
                            engine->answerPermission(origin, permission, granted);
                    });
            });
        });
    connect(engine, &HtmlEngine::ExternalLinkRequested, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1ExternalLink(url); }); });
}

// Defined here, where PageQuestions, DialogPrompts and PromptMemory are complete types, which
// their unique_ptrs need in order to delete them.
PageQuestionsFeature::~PageQuestionsFeature() = default;

// Shared prompts are used when the services have them; otherwise this window makes its own and
// owns them. The constructor calls this once, and a second call would replace the object that
// m_questions refers to.
WebPrompts &PageQuestionsFeature::prompts(const MainServices &services)
{
    if (services.prompts)
        return *services.prompts;
    m_ownPrompts = std::make_unique<DialogPrompts>();
    return *m_ownPrompts;
}

PromptMemory &PageQuestionsFeature::promptMemory(const MainServices &services)
{
    if (services.promptMemory)
        return *services.promptMemory;
    m_ownPromptMemory = std::make_unique<PromptMemory>();
    return *m_ownPromptMemory;
}

void PageQuestionsFeature::WebBrowser1CertificateError(UntrustedCertificate certificate)
{
    // The callback can run after this feature is gone, so the guard is checked before any member
    // is touched.
    m_questions->certificate(certificate, [this, alive = QPointer(this)] {
        if (!alive)
            return;
        // Going back: the navigation ends before it shows anything, so the
        // page on screen stays, rather than an error page, and the controls
        // stay on it.
        m_host.engine().Stop();
        m_navigation.dropped();
    });
}

void PageQuestionsFeature::WebBrowser1ExternalLink(const QString &url)
{
    // The navigation is told before the question is put, so this happens whatever the person then
    // answers.
    m_navigation.leftToAnotherProgram();
    m_questions->externalLink(QUrl(url), [this, url] {
        // The launcher may report a failure after the window has closed. The questions are then
        // skipped, but the person still gets the message.
        m_launcher.openUrl(QUrl(url), [questions = QPointer(m_questions.get())](const QString &message) {
            // Before the box: a page asking again while it is open is refused.
            if (questions)
                questions->launchFailed();
            ShowErrorBox(message);
        });
    });
}
