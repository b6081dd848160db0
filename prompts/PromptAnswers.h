#pragma once

#include <QString>

// The answers a page's questions to the person can get. Each enum's first
// value is the safe answer, the one a dialog gives when it is closed.

enum class CertificateAnswer { GoBack, Continue };
enum class PermissionAnswer { Deny, Allow };
enum class ExternalLinkAnswer { Cancel, Open };

// A name and password typed for a sign-in. Never written to a log: this type
// has no debug output on purpose.
struct Credentials {
    QString user;
    QString password;
};
