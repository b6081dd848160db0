/*
 * Turns the subject of each question into a string key and keeps the answers in memory under it: a
 * set of keys for certificates let through, a hash from key to answer for permissions. Looking up
 * and storing build the key with the same helper, so a change of format reaches both.
 */
#include "prompts/PromptMemory.h"

#include <QCryptographicHash>

namespace {
int DefaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return -1;
}

// scheme://host:port, the port spelled out even when it is the scheme's own,
// so that http://a/ and http://a:80/ are one site.
QString Origin(const QUrl &url)
{
    return QStringLiteral("%1://%2:%3")
        .arg(url.scheme().toLower(), url.host().toLower())
        .arg(url.port(DefaultPort(url.scheme().toLower())));
}

// host:port and the certificate's digest.
QString CertificateKey(const QUrl &url, const QByteArray &certificate)
{
    return QStringLiteral("%1:%2 %3")
        .arg(url.host().toLower())
        .arg(url.port(DefaultPort(url.scheme().toLower())))
        .arg(QString::fromLatin1(QCryptographicHash::hash(certificate, QCryptographicHash::Sha256).toHex()));
}

QString PermissionKey(const QUrl &origin, PagePermission permission)
{
    return Origin(origin) + QLatin1Char(' ') + QString::number(int(permission));
}
} // namespace

bool PromptMemory::certificateAllowed(const QUrl &url, const QByteArray &certificate) const
{
    return m_certificates.contains(CertificateKey(url, certificate));
}

void PromptMemory::allowCertificate(const QUrl &url, const QByteArray &certificate)
{
    m_certificates.insert(CertificateKey(url, certificate));
}

bool PromptMemory::certificateAllowed(const UntrustedCertificate &certificate) const
{
    return certificateAllowed(certificate.url(), certificate.leafCertificate());
}

void PromptMemory::allowCertificate(const UntrustedCertificate &certificate)
{
    allowCertificate(certificate.url(), certificate.leafCertificate());
}

std::optional<PermissionAnswer> PromptMemory::permission(const QUrl &origin, PagePermission permission) const
{
    const auto found = m_permissions.constFind(PermissionKey(origin, permission));
    // Nothing remembered is not the same as Deny: PageQuestions shows a box only for nullopt.
    if (found == m_permissions.constEnd())
        return std::nullopt;
    return *found;
}

void PromptMemory::rememberPermission(const QUrl &origin, PagePermission permission, PermissionAnswer answer)
{
    // A later answer for the same key replaces the earlier one.
    m_permissions.insert(PermissionKey(origin, permission), answer);
}
