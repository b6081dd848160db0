#include "engine/CrashPage.h"
#include "engine/CrashRetryPolicy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Step {
    enum Kind { Navigate, Crash } kind;
    std::chrono::milliseconds at{};
    bool retried = false; // for a crash
};

Step navigate()
{
    return {Step::Navigate};
}

Step crash(std::chrono::milliseconds at, bool retried)
{
    return {Step::Crash, at, retried};
}

struct PolicyCase {
    const char *name;
    std::vector<Step> steps;
};

TEST(CrashRetryPolicy, RetriesOncePerNavigationAndNeverInQuickSuccession)
{
    const std::vector<PolicyCase> cases = {
        {"the first crash is retried", {crash(0s, true)}},
        {"a crash after the retry is not, however late", {crash(0s, true), crash(1h, false), crash(2h, false)}},
        {"a navigation earns one more retry", {crash(0s, true), crash(1min, false), navigate(), crash(2min, true)}},
        {"a navigation before the very first crash changes nothing", {navigate(), crash(5s, true)}},
        {"not within the window after the crash before", {crash(0s, true), navigate(), crash(9999ms, false)}},
        {"again once the window has passed", {crash(0s, true), navigate(), crash(10s, true)}},
        {"the window runs from the latest crash",
            {crash(0s, true), navigate(), crash(8s, false), navigate(), crash(16s, false), navigate(),
                crash(26s, true)}},
    };

    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::chrono::steady_clock::time_point now{1h};
        CrashRetryPolicy policy([&now] { return now; });
        const auto start = now;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            if (step.kind == Step::Navigate) {
                policy.navigationStarted();
                continue;
            }
            now = start + step.at;
            EXPECT_EQ(policy.retryAfterCrash(), step.retried) << "step " << i;
        }
    }
}

// The crash page shows the address as text whatever it holds, and links to
// exactly that address.
TEST(CrashPage, AddressIsTextNotMarkup)
{
    const QString plain
        = CrashPage::html(QUrl(QStringLiteral("http://plain.example/")), QWebEnginePage::CrashedTerminationStatus);
    const struct {
        const char *address;
        const char *shownEscaped;
        const char *hrefEscaped;
    } cases[] = {
        {"http://h.example/?q=&lt;b&gt;&x=\"1\"#top", "http://h.example/?q=&amp;lt;b&amp;gt;&amp;x=%221%22#top",
            "http://h.example/?q=&amp;lt;b&amp;gt;&amp;x=%221%22#top"},
        {"file:///tmp/it's <b>&amp;\".html", "file:///tmp/it's %3Cb%3E&amp;amp;%22.html",
            "file:///tmp/it's%20%3Cb%3E&amp;amp;%22.html"},
        {"http://ann:secret@h.example/<script>", "http://ann@h.example/%3Cscript%3E",
            "http://ann:secret@h.example/%3Cscript%3E"},
        // Shown as the address box shows it: a look-alike host encoded, an
        // override as its escape.
        {"http://xn--80ak6aa92e.com/\xe2\x80\xae" "fdp.exe", "http://xn--80ak6aa92e.com/%E2%80%AEfdp.exe",
            "http://xn--80ak6aa92e.com/%E2%80%AEfdp.exe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl address(QString::fromUtf8(c.address), QUrl::TolerantMode);
        ASSERT_TRUE(address.isValid());
        const QString html = CrashPage::html(address, QWebEnginePage::CrashedTerminationStatus);

        EXPECT_TRUE(
            html.contains(QStringLiteral("<span id=\"address\">%1</span>").arg(QString::fromUtf8(c.shownEscaped))))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(QString::fromUtf8(c.hrefEscaped))))
            << html.toStdString();
        // The address brings no markup of its own.
        EXPECT_EQ(html.count(QLatin1Char('<')), plain.count(QLatin1Char('<')));
        EXPECT_EQ(html.count(QLatin1Char('"')), plain.count(QLatin1Char('"')));
        EXPECT_TRUE(html.contains(QLatin1String(CrashPage::Marker)));
    }
}

} // namespace
