/*
 * Checks that a request handed out by the engine gets exactly one answer, however many copies of
 * it exist. The tests build requests whose callbacks write into local records. Those about
 * answering let copies accept, reject, defer or simply go out of scope, then compare the record
 * with what the engine should have heard. A request nobody answers is expected to report false
 * once its last copy is destroyed.
 */
#include "engine/EngineRequests.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// What the engine was told: each answer, and how often it was asked to wait.
struct Told {
    std::vector<bool> answers;
    int deferrals = 0;
};

// Both callbacks hold told by reference, so it must outlive the last copy of the certificate,
// whose destruction can still add an answer.
UntrustedCertificate certificateFor(Told &told, bool overridable = true)
{
    return UntrustedCertificate(QUrl(QStringLiteral("https://site.test/")), CertificateProblem::DateInvalid, "leaf",
        overridable, [&told](bool accepted) { told.answers.push_back(accepted); }, [&told] { ++told.deferrals; });
}

TEST(UntrustedCertificate, CarriesWhatTheEngineSaid)
{
    Told told;
    const UntrustedCertificate certificate = certificateFor(told, false);
    EXPECT_EQ(certificate.url(), QUrl(QStringLiteral("https://site.test/")));
    EXPECT_EQ(certificate.problem(), CertificateProblem::DateInvalid);
    EXPECT_EQ(certificate.leafCertificate(), QByteArray("leaf"));
    EXPECT_FALSE(certificate.isOverridable());
}

// Copies share one question: the engine hears the first answer only, and
// the safe one when the last copy goes unanswered.
TEST(UntrustedCertificate, AnsweredOnceByWhicheverCopyAnswersFirst)
{
    // Copies share the deferral as well as the answer: when a and b both defer and b then accepts,
    // one deferral and a single true are expected.
    const struct {
        const char *what;
        std::function<void(UntrustedCertificate &, UntrustedCertificate &)> act;
        std::vector<bool> answers;
        int deferrals;
    } cases[] = {
        {"accepted", [](auto &a, auto &) { a.accept(); }, {true}, 0},
        {"rejected", [](auto &a, auto &) { a.reject(); }, {false}, 0},
        {"a copy answers for all", [](auto &, auto &b) { b.accept(); }, {true}, 0},
        {"later answers are too late", [](auto &a, auto &b) { a.reject(); b.accept(); a.accept(); }, {false}, 0},
        {"never answered is refused", [](auto &, auto &) {}, {false}, 0},
        {"deferred, then answered", [](auto &a, auto &b) { a.defer(); b.defer(); b.accept(); }, {true}, 1},
        {"deferred and forgotten is refused", [](auto &a, auto &) { a.defer(); }, {false}, 1},
        {"no waiting once answered", [](auto &a, auto &) { a.accept(); a.defer(); }, {true}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Told told;
        {
            // The inner block destroys both copies before the checks; where neither copy answers,
            // the false arrives only at its closing brace.
            UntrustedCertificate first = certificateFor(told);
            UntrustedCertificate second = first;
            c.act(first, second);
        }
        EXPECT_EQ(told.answers, c.answers);
        EXPECT_EQ(told.deferrals, c.deferrals);
    }
}

TEST(FullScreenChange, AnsweredOnceAndRefusedWhenForgotten)
{
    std::vector<bool> answers;
    {
        FullScreenChange change(QUrl(QStringLiteral("https://video.test/")), true,
            [&answers](bool accepted) { answers.push_back(accepted); });
        EXPECT_EQ(change.origin().host(), QStringLiteral("video.test"));
        EXPECT_TRUE(change.entering());
        FullScreenChange copy = change;
        copy.accept();
        change.reject();
    }
    EXPECT_EQ(answers, std::vector<bool>{true});

    // Without this, the true from the first request would still stand before the second one's
    // false.
    answers.clear();
    {
        FullScreenChange forgotten(QUrl(), false, [&answers](bool accepted) { answers.push_back(accepted); });
        EXPECT_FALSE(forgotten.entering());
    }
    EXPECT_EQ(answers, std::vector<bool>{false});
}

} // namespace
