#include "TestUtil.h"

#include "prompts/PageQuestions.h"
#include "prompts/PromptMemory.h"

#include <QAuthenticator>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Answers each question with the next answer given (1 lets the page go on, 0
// is the safe answer) and writes down every box. While a box is "on screen"
// the event loop turns, as it does under a modal dialog, so that requests
// made meanwhile meet the box that is open.
class ScriptedPrompts final : public WebPrompts {
public:
    std::deque<int> answers;
    QStringList boxes;
    int open = 0;
    int mostOpen = 0;
    // Run while the first box is on screen: a request arriving meanwhile.
    std::function<void()> whileOpen;

    std::optional<Credentials> askSignIn(QWidget *, const SignInRequest &request) override
    {
        return box(QStringLiteral("sign-in ") + request.url.host())
            ? std::optional(Credentials{QStringLiteral("ada"), QStringLiteral("s3cret")})
            : std::nullopt;
    }
    CertificateAnswer askCertificate(QWidget *, CertificateProblem, const QUrl &url) override
    {
        return box(QStringLiteral("certificate ") + url.host()) ? CertificateAnswer::Continue : CertificateAnswer::GoBack;
    }
    PermissionAnswer askPermission(QWidget *, const QUrl &origin, PagePermission permission) override
    {
        return box(QStringLiteral("permission %1 %2").arg(origin.host()).arg(int(permission))) ? PermissionAnswer::Allow
                                                                                              : PermissionAnswer::Deny;
    }
    ExternalLinkAnswer askExternalLink(QWidget *, const QUrl &url) override
    {
        return box(QStringLiteral("program ") + url.toString()) ? ExternalLinkAnswer::Open : ExternalLinkAnswer::Cancel;
    }

private:
    bool box(const QString &question)
    {
        boxes << question;
        mostOpen = std::max(mostOpen, ++open);
        if (auto meanwhile = std::exchange(whileOpen, nullptr))
            meanwhile();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        --open;
        if (answers.empty())
            return false;
        const int answer = answers.front();
        answers.pop_front();
        return answer == 1;
    }
};

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "test_page_questions";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QUrl Maps(QStringLiteral("https://maps.test/"));
const QUrl Other(QStringLiteral("https://other.test/"));

// One request as a page makes it: "notify SITE", "locate SITE", "camera SITE",
// "program ADDRESS", "broken ADDRESS" (one whose program fails to start),
// "click" (the person clicks in the page), "sign-in SITE", "certificate SITE" (one the person may
// let through) or "forged SITE" (one the engine never lets through). Each
// answer the page or the program gets is written into told as "<request>:
// granted|denied|opened|failed|signed in|refused|accepted|went back". "later" lets
// every question asked so far be answered first.
struct Harness {
    ScriptedPrompts prompts;
    PromptMemory memory;
    bool clicked = true;
    PageQuestions questions{prompts, memory, nullptr, [this] { return clicked; }, [this] { clicked = false; }};
    QStringList told;

    void request(const QString &event)
    {
        const QString verb = event.section(QLatin1Char(' '), 0, 0);
        const QString argument = event.section(QLatin1Char(' '), 1);
        const QUrl site = argument == QLatin1String("maps") ? Maps : Other;
        const auto permission = [&](PagePermission kind) {
            questions.permission(site, kind,
                [this, event](bool granted) { told << event + (granted ? QStringLiteral(": granted") : QStringLiteral(": denied")); });
        };
        if (verb == QLatin1String("notify"))
            permission(PagePermission::Notifications);
        else if (verb == QLatin1String("locate"))
            permission(PagePermission::Location);
        else if (verb == QLatin1String("camera"))
            permission(PagePermission::Camera);
        else if (verb == QLatin1String("certificate") || verb == QLatin1String("forged")) {
            // The engine's side: unless deferred, it takes the answer it has
            // when the call returns.
            auto deferred = std::make_shared<bool>(false);
            UntrustedCertificate certificate(site, CertificateProblem::AuthorityInvalid, "leaf of " + site.host().toUtf8(),
                verb == QLatin1String("certificate"),
                [this, event](bool accepted) {
                    told << event + (accepted ? QStringLiteral(": accepted") : QStringLiteral(": refused"));
                },
                [deferred] { *deferred = true; });
            questions.certificate(certificate, [this, event] { told << event + QStringLiteral(": went back"); });
            if (!*deferred)
                certificate.reject();
        }
        else if (verb == QLatin1String("program"))
            questions.externalLink(QUrl(argument), [this, event] { told << event + QStringLiteral(": opened"); });
        else if (verb == QLatin1String("broken"))
            questions.externalLink(QUrl(argument), [this, event] {
                told << event + QStringLiteral(": failed");
                questions.launchFailed();
            });
        else if (verb == QLatin1String("click"))
            clicked = true;
        else if (verb == QLatin1String("sign-in")) {
            QAuthenticator authenticator;
            questions.signIn(site, &authenticator, {});
            told << event + (authenticator.user().isEmpty() ? QStringLiteral(": refused") : QStringLiteral(": signed in"));
        } else if (verb == QLatin1String("later")) {
            settle();
        } else {
            ADD_FAILURE() << "unknown request " << event.toStdString();
        }
    }

    void settle()
    {
        WaitUntil([this] { return !questions.busy(); }, 2000);
        QCoreApplication::processEvents();
    }
};

struct Case {
    const char *name;
    bool clicked;
    QStringList requests;
    std::deque<int> answers;
    QStringList boxes;
    QStringList told;
};

TEST(PageQuestions, EachQuestionAndAnswer)
{
    application();
    const std::vector<Case> cases = {
        {"allowed permission", true, {"camera maps"}, {1}, {"permission maps.test 3"}, {"camera maps: granted"}},
        {"denied permission", true, {"camera maps"}, {0}, {"permission maps.test 3"}, {"camera maps: denied"}},
        {"an answer holds for the run", true, {"notify maps", "notify maps"}, {1}, {"permission maps.test 0"},
            {"notify maps: granted", "notify maps: granted"}},
        {"the same question while one is pending gets its answer", true, {"locate maps", "locate maps", "locate maps"},
            {1}, {"permission maps.test 1"},
            {"locate maps: granted", "locate maps: granted", "locate maps: granted"}},
        {"another site is asked on its own", true, {"camera maps", "camera other"}, {1, 0},
            {"permission maps.test 3", "permission other.test 3"}, {"camera maps: granted", "camera other: denied"}},
        {"notifications and location without a click are denied without a box", false,
            {"notify maps", "locate maps", "notify other"}, {}, {},
            {"notify maps: denied", "locate maps: denied", "notify other: denied"}},
        {"other requests without a click are still asked", false, {"camera maps"}, {1}, {"permission maps.test 3"},
            {"camera maps: granted"}},
        {"a program opens on Open", true, {"program foo:bar"}, {1}, {"program foo:bar"}, {"program foo:bar: opened"}},
        {"a program stays closed on Cancel", true, {"program foo:bar"}, {0}, {"program foo:bar"}, {}},
        {"mail needs no question", true, {"program mailto:ada@example.org"}, {}, {},
            {"program mailto:ada@example.org: opened"}},
        {"the same link clicked twice opens once", true, {"program foo:bar", "program foo:bar"}, {1},
            {"program foo:bar"}, {"program foo:bar: opened"}},
        {"a page repeating a refused program is not asked again", true,
            {"program foo:bar", "later", "program foo:bar", "program foo:other"}, {0}, {"program foo:bar"}, {}},
        {"one waiting when the person refuses another is dropped", true, {"program foo:a", "program foo:b"}, {0},
            {"program foo:a"}, {}},
        {"a new click after Cancel may ask again", true, {"program foo:bar", "later", "click", "program foo:bar"},
            {0, 1}, {"program foo:bar", "program foo:bar"}, {"program foo:bar: opened"}},
        {"a page repeating a failed mail program launches it once", true,
            {"broken mailto:ada@example.org", "broken mailto:ada@example.org", "program foo:bar"}, {}, {},
            {"broken mailto:ada@example.org: failed"}},
        {"a new click after a failed launch launches again", true,
            {"broken mailto:ada@example.org", "click", "broken mailto:ada@example.org"}, {}, {},
            {"broken mailto:ada@example.org: failed", "broken mailto:ada@example.org: failed"}},
        {"a page's mail without a click opens, until it fails", false,
            {"program mailto:ada@example.org", "broken mailto:ada@example.org", "program mailto:ada@example.org"}, {},
            {}, {"program mailto:ada@example.org: opened", "broken mailto:ada@example.org: failed"}},
        {"sign-in with a name", true, {"sign-in maps"}, {1}, {"sign-in maps.test"}, {"sign-in maps: signed in"}},
        {"cancelled sign-in", true, {"sign-in maps"}, {0}, {"sign-in maps.test"}, {"sign-in maps: refused"}},
        {"a certificate let through", true, {"certificate maps"}, {1}, {"certificate maps.test"},
            {"certificate maps: accepted"}},
        {"going back refuses the certificate", true, {"certificate maps"}, {0}, {"certificate maps.test"},
            {"certificate maps: went back", "certificate maps: refused"}},
        {"a certificate let through holds for the run", true, {"certificate maps", "later", "certificate maps"}, {1},
            {"certificate maps.test"}, {"certificate maps: accepted", "certificate maps: accepted"}},
        {"the same certificate while the first waits", true, {"certificate maps", "certificate maps"}, {0},
            {"certificate maps.test"},
            {"certificate maps: went back", "certificate maps: refused", "certificate maps: went back",
                "certificate maps: refused"}},
        {"one the engine never lets through is refused without a box", true, {"forged maps"}, {}, {},
            {"forged maps: refused"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        harness.clicked = c.clicked;
        harness.prompts.answers = c.answers;
        for (const QString &request : c.requests)
            harness.request(request);
        harness.settle();
        EXPECT_EQ(harness.prompts.boxes, c.boxes);
        EXPECT_EQ(harness.told, c.told);
        EXPECT_LE(harness.prompts.mostOpen, 1);
    }
}

TEST(PageQuestions, OneBoxAtATime)
{
    application();
    Harness harness;
    harness.prompts.answers = {1, 0, 1, 0, 1};
    // Five questions of a page after a click: asked one after the other.
    for (const char *request : {"camera maps", "camera other", "notify maps", "notify other", "program foo:x"})
        harness.request(QString::fromLatin1(request));
    harness.settle();
    EXPECT_EQ(harness.prompts.boxes.size(), 5);
    EXPECT_EQ(harness.prompts.mostOpen, 1);
    EXPECT_EQ(harness.told,
        QStringList({"camera maps: granted", "camera other: denied", "notify maps: granted", "notify other: denied",
            "program foo:x: opened"}));
}

TEST(PageQuestions, SignInWhileAnotherBoxIsOpenGetsTheSafeAnswer)
{
    application();
    Harness harness;
    harness.prompts.answers = {1, 1};
    harness.prompts.whileOpen = [&harness] { harness.request(QStringLiteral("sign-in other")); };
    harness.request(QStringLiteral("camera maps"));
    harness.settle();
    EXPECT_EQ(harness.prompts.boxes, QStringList{"permission maps.test 3"});
    EXPECT_EQ(harness.told, QStringList({"sign-in other: refused", "camera maps: granted"}));
    EXPECT_EQ(harness.prompts.mostOpen, 1);
}

TEST(PageQuestions, QuestionsWaitingWhenTheWindowGoesAreDropped)
{
    application();
    QStringList told;
    {
        ScriptedPrompts prompts;
        PromptMemory memory;
        PageQuestions questions(prompts, memory, nullptr);
        questions.permission(Maps, PagePermission::Camera, [&told](bool) { told << "answered"; });
        questions.certificate(UntrustedCertificate(Other, CertificateProblem::DateInvalid, "leaf", true,
                                  [&told](bool accepted) { told << (accepted ? "accepted" : "refused"); }),
            [&told] { told << "went back"; });
        EXPECT_TRUE(questions.busy());
    }
    QCoreApplication::processEvents();
    // The permission is left to the engine; the certificate is refused.
    EXPECT_EQ(told, QStringList{"refused"});
}

} // namespace
