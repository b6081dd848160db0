#include "prompts/PromptMemory.h"

#include <QCryptographicHash>
#include <QSslCertificate>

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

QString PermissionKey(const QUrl &origin, QWebEnginePage::Feature feature)
{
    return Origin(origin) + QLatin1Char(' ') + QString::number(int(feature));
}

QByteArray LeafCertificate(const QWebEngineCertificateError &error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    return chain.isEmpty() ? QByteArray() : chain.first().toDer();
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

bool PromptMemory::certificateAllowed(const QWebEngineCertificateError &error) const
{
    return certificateAllowed(error.url(), LeafCertificate(error));
}

void PromptMemory::allowCertificate(const QWebEngineCertificateError &error)
{
    allowCertificate(error.url(), LeafCertificate(error));
}

std::optional<PermissionAnswer> PromptMemory::permission(const QUrl &origin, QWebEnginePage::Feature feature) const
{
    const auto found = m_permissions.constFind(PermissionKey(origin, feature));
    if (found == m_permissions.constEnd())
        return std::nullopt;
    return *found;
}

void PromptMemory::rememberPermission(const QUrl &origin, QWebEnginePage::Feature feature, PermissionAnswer answer)
{
    m_permissions.insert(PermissionKey(origin, feature), answer);
}
