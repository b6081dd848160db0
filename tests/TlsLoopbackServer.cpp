/*
 * Gives tests an HTTPS server whose identity is made anew for each instance. The constructor has
 * the openssl command write a key and certificate to a temporary folder, loads both into a TLS
 * listener and hands that to the base class. Each failure checked on the way ends the program
 * through qFatal.
 */
#include "TlsLoopbackServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
struct Identity {
    QSslCertificate certificate;
    QSslKey key;
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A new key and a certificate for 127.0.0.1 signed by that key, valid today.
Identity MakeSelfSignedIdentity()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        qFatal("the openssl command is missing (scripts/install-deps.sh --tests installs it)");
    // Deleted with its files when this function returns, so both must be read into memory before
    // then.
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("cannot make a temporary folder");
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The key is left unencrypted (-nodes) because it is loaded below without a passphrase.
    // Clients match an IP address against subjectAltName, so the CN alone would not do.
    process.start(openssl,
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath, QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Also false when openssl could not be started.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("openssl could not make a certificate");
    // The key algorithm must match the ec key requested above, or the key comes out null.
    Identity identity{QSslCertificate(ReadAll(certificatePath), QSsl::Pem), QSslKey(ReadAll(keyPath), QSsl::Ec)};
    if (identity.certificate.isNull() || identity.key.isNull())
        qFatal("openssl made an unreadable certificate or key");
    return identity;
}

std::unique_ptr<QTcpServer> MakeTlsListener()
{
    const Identity identity = MakeSelfSignedIdentity();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // Keeps the server from asking clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(configuration);
    return listener;
}
} // namespace

TlsLoopbackServer::TlsLoopbackServer()
    : LoopbackServer(MakeTlsListener(), QStringLiteral("https"))
{
    // The cast holds because MakeTlsListener creates a QSslServer.
    auto &tls = static_cast<QSslServer &>(listener());
    // The base is built before m_certificate exists, so the certificate is read back from the
    // listener.
    m_certificate = tls.sslConfiguration().localCertificate();
    connect(&tls, &QSslServer::startedEncryptionHandshake, this, [this] { ++handshakes; });
}
