/*
 * Stands in for real dialogs without showing anything: each override ignores the parent widget,
 * appends its question to the list for that kind, and returns the matching answer field as it
 * stands at that moment. A test can therefore change an answer between two questions. Nothing here
 * clears the lists, so they hold every question since construction.
 */
#pragma once

#include "prompts/WebPrompts.h"

#include <vector>

// Answers a page's questions at once with the answers set beforehand (the
// safe ones unless a test says otherwise) and records every question.
class FakePrompts final : public WebPrompts {
public:
    struct CertificateQuestion {
        CertificateProblem problem;
        QUrl url;
    };
    struct PermissionQuestion {
        QUrl origin;
        PagePermission permission;
    };

    std::optional<Credentials> askSignIn(QWidget *, const SignInRequest &request) override
    {
        signIns.push_back(request);
        return signInAnswer;
    }
    CertificateAnswer askCertificate(QWidget *, CertificateProblem problem, const QUrl &url) override
    {
        certificates.push_back({problem, url});
        return certificateAnswer;
    }
    PermissionAnswer askPermission(QWidget *, const QUrl &origin, PagePermission permission) override
    {
        permissions.push_back({origin, permission});
        return permissionAnswer;
    }
    ExternalLinkAnswer askExternalLink(QWidget *, const QUrl &url) override
    {
        externalLinks.push_back(url);
        return externalLinkAnswer;
    }

    // Empty until a test sets it, so by default a sign-in request gets no credentials.
    std::optional<Credentials> signInAnswer;
    CertificateAnswer certificateAnswer = CertificateAnswer::GoBack;
    PermissionAnswer permissionAnswer = PermissionAnswer::Deny;
    ExternalLinkAnswer externalLinkAnswer = ExternalLinkAnswer::Cancel;

    // Each list keeps its own order; the order between different kinds of question is not
    // recorded.
    std::vector<SignInRequest> signIns;
    std::vector<CertificateQuestion> certificates;
    std::vector<PermissionQuestion> permissions;
    std::vector<QUrl> externalLinks;
};
