#include "prompts/PromptText.h"

#include <QSet>

#include <gtest/gtest.h>

using Error = CertificateProblem;
using Page = PagePermission;

TEST(CertificateProblemText, SaysInWordsWhatIsWrongNamingTheHost)
{
    const struct {
        Error problem;
        const char *words;
    } cases[] = {
        {Error::AuthorityInvalid,
            "The certificate of example.org is not issued by an authority this "
            "computer trusts."},
        {Error::NameMismatch, "The certificate of example.org is made out to a different site."},
        {Error::DateInvalid, "The certificate of example.org has expired or is not valid yet."},
        {Error::Revoked, "The certificate of example.org has been revoked by its issuer."},
        {Error::WeakSignatureAlgorithm, "The certificate of example.org is signed with a weak algorithm."},
        {Error::WeakKey, "The certificate of example.org uses a weak key."},
        {Error::Invalid, "The certificate of example.org is not valid."},
        {Error::ContainsErrors, "The certificate of example.org contains errors."},
        {Error::ObsoleteProtocol, "example.org uses an old, unsafe version of the secure connection."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CertificateProblemText(c.problem, QStringLiteral("example.org")).toStdString(), c.words);
}

TEST(CertificateProblemText, EveryProblemHasItsOwnWords)
{
    const QList<Error> problems = {Error::PinnedKeyNotInChain, Error::NameMismatch, Error::DateInvalid,
        Error::AuthorityInvalid, Error::ContainsErrors, Error::NoRevocationMechanism, Error::UnableToCheckRevocation,
        Error::Revoked, Error::Invalid, Error::WeakSignatureAlgorithm, Error::NonUniqueName, Error::WeakKey,
        Error::NameConstraintViolation, Error::ValidityTooLong, Error::TransparencyRequired, Error::LegacyAuthority,
        Error::KnownInterception, Error::ObsoleteProtocol, Error::Other};
    QSet<QString> texts;
    for (Error problem : problems) {
        const QString text = CertificateProblemText(problem, QStringLiteral("h.test"));
        EXPECT_TRUE(text.contains(QStringLiteral("h.test"))) << text.toStdString();
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), problems.size());
}

TEST(CertificateProblemText, HostIsTakenAsItIs)
{
    // Placeholders or markup in a host are text, not instructions.
    EXPECT_EQ(CertificateProblemText(Error::Revoked, QStringLiteral("%2<b>x</b>")),
        QStringLiteral("The certificate of %2<b>x</b> has been revoked by its issuer."));
}

TEST(PermissionQuestionText, NamesTheSiteAndWhatItWants)
{
    const struct {
        Page permission;
        const char *question;
    } cases[] = {
        {Page::Location, "Allow site.test:8080 to use your location?"},
        {Page::Notifications, "Allow site.test:8080 to show notifications?"},
        {Page::Camera, "Allow site.test:8080 to use your camera?"},
        {Page::Microphone, "Allow site.test:8080 to use your microphone?"},
        {Page::CameraAndMicrophone, "Allow site.test:8080 to use your camera and microphone?"},
        {Page::ScreenShare, "Allow site.test:8080 to share your screen?"},
        {Page::ScreenShareWithSound, "Allow site.test:8080 to share your screen and its sound?"},
        {Page::MouseLock, "Allow site.test:8080 to lock the mouse pointer?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PermissionQuestionText(QStringLiteral("site.test:8080"), c.permission).toStdString(), c.question);
}

TEST(SiteName, IsTheHostWithAnyPortGiven)
{
    EXPECT_EQ(SiteName(QUrl(QStringLiteral("https://a.test/x?q#f"))), QStringLiteral("a.test"));
    EXPECT_EQ(SiteName(QUrl(QStringLiteral("http://u:pw@127.0.0.1:8080/"))), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(SiteName(QUrl(QStringLiteral("file:///home/u/page.html"))), QStringLiteral("file:///home/u/page.html"));
    // A host of Cyrillic letters that read "apple" keeps its encoded form.
    EXPECT_EQ(SiteName(QUrl(QStringLiteral("https://xn--80ak6aa92e.com:8443/"))), QStringLiteral("xn--80ak6aa92e.com:8443"));
    EXPECT_EQ(SiteName(QUrl(QStringLiteral("https://xn--mnchen-3ya.de/"))), QStringLiteral("m\u00fcnchen.de"));
}

TEST(ShownPageText, KeepsOneLineAndCutsLongText)
{
    EXPECT_EQ(ShownPageText(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(ShownPageText(QStringLiteral("a\nb\r\tc\u2028d")), QStringLiteral("a b  c d"));

    const QString tooLong(DisplayText::MaxLength + 1000, QLatin1Char('x'));
    const QString shown = ShownPageText(tooLong);
    EXPECT_EQ(shown.size(), DisplayText::MaxLength);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(ShownPageText(QString(DisplayText::MaxLength, QLatin1Char('y'))).size(), DisplayText::MaxLength);

    // A cut never splits a character made of two UTF-16 units.
    const QString emoji = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600\U0001F600");
    EXPECT_EQ(ShownPageText(emoji, 4), QStringLiteral("ab") + QChar(0x2026));
    EXPECT_EQ(ShownPageText(emoji, 5), QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QChar(0x2026));
}

TEST(ShownAddress, HidesThePasswordAndKeepsBothEndsOfAHugeAddress)
{
    const QString shown = ShownAddress(QUrl(QStringLiteral("foo://user:secret@host/path")));
    EXPECT_FALSE(shown.contains(QStringLiteral("secret"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("foo://"))) << shown.toStdString();

    const QUrl huge(QStringLiteral("foo:start") + QString(10000, QLatin1Char('m')) + QStringLiteral("theend"));
    const QString cut = ShownAddress(huge);
    EXPECT_LE(cut.size(), DisplayText::MaxLength);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("foo:start")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("theend")));
    EXPECT_TRUE(cut.contains(QChar(0x2026)));

    // Characters that would break the line are shown escaped, not obeyed.
    EXPECT_EQ(ShownAddress(QUrl(QStringLiteral("http://xn--80ak6aa92e.com/\u202Efdp.exe"))),
        QStringLiteral("http://xn--80ak6aa92e.com/%E2%80%AEfdp.exe"));

    const QString withBreak = ShownAddress(QUrl(QStringLiteral("foo:a%0Ab")));
    EXPECT_FALSE(withBreak.contains(QLatin1Char('\n'))) << withBreak.toStdString();
}
