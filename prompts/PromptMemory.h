#pragma once

#include "engine/EngineRequests.h"
#include "prompts/PromptAnswers.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// What the person answered to a page's questions, for as long as the program
// runs and no longer: nothing here is written anywhere.
//
// A certificate exception holds for the host and port it was made for, and
// for that certificate only: should the same host later present a different
// certificate, the person is asked again. A permission answer (Allow or Deny)
// holds for the site's origin (scheme, host, port) and that one permission.
class PromptMemory final {
public:
    // The certificate is identified by its bytes, e.g. the leaf's DER form.
    bool certificateAllowed(const QUrl &url, const QByteArray &certificate) const;
    void allowCertificate(const QUrl &url, const QByteArray &certificate);
    // The same for an untrusted certificate: its address and the first
    // certificate of its chain.
    bool certificateAllowed(const UntrustedCertificate &certificate) const;
    void allowCertificate(const UntrustedCertificate &certificate);

    std::optional<PermissionAnswer> permission(const QUrl &origin, PagePermission permission) const;
    void rememberPermission(const QUrl &origin, PagePermission permission, PermissionAnswer answer);

private:
    QSet<QString> m_certificates;
    QHash<QString, PermissionAnswer> m_permissions;
};
