#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

// The requests a page makes that wait for an answer from the window, in
// terms of no engine: each engine's adapter turns its own requests into these.

// What is wrong with a certificate, as the person is told it.
enum class CertificateProblem {
    PinnedKeyNotInChain,
    NameMismatch,
    DateInvalid,
    AuthorityInvalid,
    ContainsErrors,
    NoRevocationMechanism,
    UnableToCheckRevocation,
    Revoked,
    Invalid,
    WeakSignatureAlgorithm,
    NonUniqueName,
    WeakKey,
    NameConstraintViolation,
    ValidityTooLong,
    TransparencyRequired,
    LegacyAuthority,
    KnownInterception,
    ObsoleteProtocol,
    Other,
};

// A certificate the engine does not trust, for the page's own address. Copies
// share one question: the first answer counts and later ones do nothing. A
// listener that wants to ask the person first calls defer() before the signal
// returns; a question no one answers is refused once the last copy goes.
class UntrustedCertificate final {
public:
    // What the engine is told, once: true to accept the certificate.
    using Answer = std::function<void(bool accepted)>;
    // Called by defer(): the engine waits for the answer.
    using Deferral = std::function<void()>;

    UntrustedCertificate(QUrl url, CertificateProblem problem, QByteArray leafCertificate, bool overridable,
        Answer answer, Deferral deferral = {});

    QUrl url() const;
    CertificateProblem problem() const;
    // The DER form of the first certificate of the chain; empty if none.
    QByteArray leafCertificate() const;
    // False: the engine refuses it whatever the answer, and shows its error page.
    bool isOverridable() const;
    void defer();
    void accept();
    void reject();

private:
    struct Question;
    std::shared_ptr<Question> m_question;
};

// What a page asks to use.
enum class PagePermission {
    Notifications,
    Location,
    Microphone,
    Camera,
    CameraAndMicrophone,
    MouseLock,
    ScreenShare,
    ScreenShareWithSound,
};

// A page's wish to enter or leave full screen. Copies share one answer, as
// with UntrustedCertificate; a change no one answers is refused.
class FullScreenChange final {
public:
    using Answer = std::function<void(bool accepted)>;

    FullScreenChange(QUrl origin, bool entering, Answer answer);

    QUrl origin() const;
    bool entering() const;
    void accept();
    void reject();

private:
    struct Request;
    std::shared_ptr<Request> m_request;
};
