#pragma once

#include "LoopbackServer.h"

#include <QSslCertificate>

// The loopback server over HTTPS, with a self-signed certificate for
// 127.0.0.1 made when the server starts (by the openssl command), so that
// the engine meets a certificate no authority of this computer vouches for.
class TlsLoopbackServer final : public LoopbackServer {
    Q_OBJECT

public:
    TlsLoopbackServer();

    QSslCertificate certificate() const { return m_certificate; }

    // TLS handshakes started: a client that refuses the certificate starts
    // one but sends no request.
    int handshakes = 0;

private:
    QSslCertificate m_certificate;
};
