#pragma once

#include "engine/EngineRequests.h"
#include "prompts/PromptAnswers.h"

#include <QUrl>

#include <optional>

class QWidget;

// Who asks for a sign-in: the site itself or a proxy on the way to it.
enum class SignInTarget { Server, Proxy };

// What a sign-in question names: the site's address (or, for a proxy, the
// proxy's host) and the realm the server gave.
struct SignInRequest {
    SignInTarget target = SignInTarget::Server;
    QUrl url = {};
    QString realm = {};
    // Only for SignInTarget::Proxy: the proxy's host as the engine names it.
    QString proxyHost = {};
    // A name to start with, e.g. one given in the address; may be empty.
    QString user = {};
};

// The questions a page makes the window ask the person. Each call waits for
// the answer, modal to parent; closing a question gives its safe answer
// (no sign-in, Go back, Deny, Cancel). The program answers with dialogs
// (DialogPrompts); tests pass a fake that answers at once.
class WebPrompts {
public:
    virtual ~WebPrompts() = default;

    // The name and password to send, or nothing when the person cancelled.
    virtual std::optional<Credentials> askSignIn(QWidget *parent, const SignInRequest &request) = 0;
    virtual CertificateAnswer askCertificate(QWidget *parent, CertificateProblem problem, const QUrl &url) = 0;
    virtual PermissionAnswer askPermission(QWidget *parent, const QUrl &origin, PagePermission permission) = 0;
    virtual ExternalLinkAnswer askExternalLink(QWidget *parent, const QUrl &url) = 0;
};

class QAuthenticator;

// Gives the engine the answer to its sign-in request: the name and password,
// or, when there are none, an empty authenticator, which makes the engine
// stop asking and show the server's own answer.
void AnswerAuthentication(QAuthenticator *authenticator, const std::optional<Credentials> &answer);
