/*
 * Turns addresses, hosts and the engine's codes into the sentences the question dialogs show.
 * ShownPageText is the base: ShownAddress and SiteName pass their text through it, and the two
 * sentence builders do so again with the name they are given before setting it into fixed wording.
 * Of these, ShownAddress makes its own cut, in the middle.
 */
#include "prompts/PromptText.h"

#include "common/DisplayText.h"

namespace {
const QChar Ellipsis(0x2026);

bool IsBreakingControl(QChar c)
{
    // Tab, CR and LF are in the control category; U+2028 and U+2029 have categories of their own
    // and would also break a line.
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
        || c.category() == QChar::Separator_Paragraph;
}

// Keeps a surrogate pair whole at a cut before position.
qsizetype WholeCharactersBefore(const QString &text, qsizetype position)
{
    // With "a" followed by a surrogate pair, position 2 falls on the low half, so the cut moves
    // back to 1.
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate())
        return position - 1;
    return position;
}
} // namespace

QString ShownPageText(const QString &text, qsizetype limit)
{
    QString shown = text;
    // Replaced one for one, so the length stays the same; ShownAddress relies on this when it
    // passes the text's own size as the limit.
    for (QChar &c : shown) {
        if (IsBreakingControl(c))
            c = QLatin1Char(' ');
    }
    // No room even for the ellipsis. An empty address also ends here, its size of 0 being the
    // limit.
    if (limit < 1)
        return QString();
    return DisplayText::shortened(shown, limit);
}

QString ShownAddress(const QUrl &url, qsizetype limit)
{
    const QString whole = DisplayText::wholeAddress(url);
    // Flattened but not shortened, so that the one cut is the middle one below.
    const QString address = ShownPageText(whole, whole.size());
    if (address.size() <= limit)
        return address;
    // A link's end (its query, its target) matters as much as its start.
    const qsizetype tail = (limit - 1) / 4;
    // One place is kept for the ellipsis. For limit 101 and an address of 300, tail is 25, head 75
    // and tailStart 275: 75 + 1 + 25 = 101. A surrogate pair across either cut is dropped whole,
    // which makes the result one shorter.
    const qsizetype head = WholeCharactersBefore(address, limit - 1 - tail);
    qsizetype tailStart = address.size() - tail;
    if (address.at(tailStart).isLowSurrogate())
        ++tailStart;
    return address.left(head) + Ellipsis + address.mid(tailStart);
}

QString SiteName(const QUrl &url)
{
    if (url.host().isEmpty())
        return ShownAddress(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
    // FullyEncoded hands over an international name in its ASCII (xn--) form.
    const QString name = DisplayText::host(url.host(QUrl::FullyEncoded));
    return ShownPageText(url.port() >= 0 ? QStringLiteral("%1:%2").arg(name).arg(url.port()) : name);
}

QString CertificateProblemText(CertificateProblem problem, const QString &host)
{
    using Error = CertificateProblem;
    const char *text = nullptr;
    // With no default label, a compiler can warn of an enumerator that is not listed.
    switch (problem) {
    case Error::PinnedKeyNotInChain:
        text = "The certificate of %1 is not one this site is known to use.";
        break;
    case Error::NameMismatch: text = "The certificate of %1 is made out to a different site."; break;
    case Error::DateInvalid: text = "The certificate of %1 has expired or is not valid yet."; break;
    case Error::AuthorityInvalid:
        text = "The certificate of %1 is not issued by an authority this computer trusts.";
        break;
    case Error::ContainsErrors: text = "The certificate of %1 contains errors."; break;
    case Error::NoRevocationMechanism:
        text = "The certificate of %1 gives no way to check whether it has been revoked.";
        break;
    case Error::UnableToCheckRevocation:
        text = "Whether the certificate of %1 has been revoked cannot be checked.";
        break;
    case Error::Revoked: text = "The certificate of %1 has been revoked by its issuer."; break;
    case Error::Invalid: text = "The certificate of %1 is not valid."; break;
    case Error::WeakSignatureAlgorithm:
        text = "The certificate of %1 is signed with a weak algorithm.";
        break;
    case Error::NonUniqueName:
        text = "The certificate of %1 is made out to a name that is not unique.";
        break;
    case Error::WeakKey: text = "The certificate of %1 uses a weak key."; break;
    case Error::NameConstraintViolation:
        text = "The certificate of %1 was issued by an authority that may not issue it for this name.";
        break;
    case Error::ValidityTooLong:
        text = "The certificate of %1 is valid for longer than a certificate may be.";
        break;
    case Error::TransparencyRequired:
        text = "The certificate of %1 was not made public as it must be.";
        break;
    case Error::LegacyAuthority:
        text = "The certificate of %1 is issued by an authority that is no longer trusted.";
        break;
    case Error::KnownInterception:
        text = "The certificate of %1 belongs to software known to intercept connections.";
        break;
    case Error::ObsoleteProtocol: text = "%1 uses an old, unsafe version of the secure connection."; break;
    case Error::Other: break;
    }
    // Reached for Other and for a value the switch does not list, so text is never null below.
    if (!text)
        text = "The certificate of %1 cannot be trusted.";
    return QString::fromUtf8(text).arg(ShownPageText(host));
}

QString PermissionQuestionText(const QString &site, PagePermission permission)
{
    const char *use = nullptr;
    switch (permission) {
    case PagePermission::Notifications: use = "show notifications"; break;
    case PagePermission::Location: use = "use your location"; break;
    case PagePermission::Microphone: use = "use your microphone"; break;
    case PagePermission::Camera: use = "use your camera"; break;
    case PagePermission::CameraAndMicrophone: use = "use your camera and microphone"; break;
    case PagePermission::MouseLock: use = "lock the mouse pointer"; break;
    case PagePermission::ScreenShare: use = "share your screen"; break;
    case PagePermission::ScreenShareWithSound: use = "share your screen and its sound"; break;
    }
    if (!use)
        use = "use a feature of this computer";
    // Both values go in with one arg call: with chained calls, a "%2" inside site would be taken
    // for the second place.
    return QStringLiteral("Allow %1 to %2?").arg(ShownPageText(site), QString::fromUtf8(use));
}
