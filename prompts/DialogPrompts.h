#pragma once

#include "prompts/WebPrompts.h"

// The program's answers to a page's questions: each question is a dialog
// modal to the given window, and the call returns when the person answered.
class DialogPrompts final : public WebPrompts {
public:
    std::optional<Credentials> askSignIn(QWidget *parent, const SignInRequest &request) override;
    CertificateAnswer askCertificate(QWidget *parent, CertificateProblem problem, const QUrl &url) override;
    PermissionAnswer askPermission(QWidget *parent, const QUrl &origin, PagePermission permission) override;
    ExternalLinkAnswer askExternalLink(QWidget *parent, const QUrl &url) override;
};
