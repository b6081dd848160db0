#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <optional>

// The long-use run shared by the soak test and the soak benchmark: a site of
// small pages with links, redirects and frames, and a seeded sequence of
// steps over it (typed addresses, some in upper case or through a redirect,
// link clicks, Back and Forward). Whether a step can be taken depends on the
// page on screen and the history, so two browsers in the same state take the
// same steps.
namespace SoakPlan {

constexpr int Pages = 150;
constexpr quint32 Seed = 20261216;

inline QByteArray pageHtml(int i)
{
    const auto link = [](const char *kind, int n) {
        return QByteArray("<a href='/") + kind + QByteArray::number(n % Pages) + "'>" + kind + "</a> ";
    };
    QByteArray html = "<html><head><title>p" + QByteArray::number(i) + "</title></head><body>";
    html += link("p", i + 1) + link("p", i * 7 + 3) + link("r", i + 11);
    if (i % 3 == 0)
        html += "<iframe src='/frame'></iframe>";
    return html + "</body></html>";
}

// The site: /pN, the same page under /PN, /rN redirecting to /pN, and the frame.
inline void serve(LoopbackServer &server)
{
    for (int i = 0; i < Pages; ++i) {
        server.page(QStringLiteral("/p%1").arg(i), pageHtml(i));
        // The same page under the other letter case: one history entry, two requests.
        server.page(QStringLiteral("/P%1").arg(i), pageHtml(i));
        server.redirect(QStringLiteral("/r%1").arg(i), QStringLiteral("/p%1").arg(i));
    }
    server.page(QStringLiteral("/frame"), "<html><body>frame</body></html>");
}

// Pages of the site have titles starting with "p"; only they have links.
inline bool hasLinks(const QString &title)
{
    return title.startsWith(QLatin1Char('p'));
}

struct Step {
    enum Kind { Type, Click, Back, Forward };
    Kind kind = Type;
    QString address; // Type: the text typed into the address box
    int link = 0; // Click: which of the page's links
};

// What decides whether a drawn step can be taken.
struct State {
    bool pageHasLinks = false;
    bool canGoBack = false;
    bool canGoForward = false;
};

class Steps {
public:
    explicit Steps(quint32 seed = Seed)
        : m_random(seed)
    { }

    // The next step drawn, or nothing when it cannot be taken in state (the
    // caller draws again).
    std::optional<Step> next(const LoopbackServer &server, const State &state)
    {
        const quint32 roll = m_random.bounded(100u);
        if (roll < 50) {
            const char *kind = m_random.bounded(4u) == 0 ? "r" : "p";
            const QString path = QStringLiteral("/%1%2").arg(QLatin1String(kind)).arg(m_random.bounded(Pages));
            QString address = server.url(path).toString();
            if (m_random.bounded(5u) == 0)
                address = address.toUpper().replace(QStringLiteral("HTTP://"), QStringLiteral("http://"));
            return Step{Step::Type, address, 0};
        }
        if (roll < 70) {
            if (!state.pageHasLinks)
                return std::nullopt;
            return Step{Step::Click, {}, int(m_random.bounded(3u))};
        }
        if (roll < 85)
            return state.canGoBack ? std::optional(Step{Step::Back, {}, 0}) : std::nullopt;
        return state.canGoForward ? std::optional(Step{Step::Forward, {}, 0}) : std::nullopt;
    }

private:
    QRandomGenerator m_random;
};

// The script that follows a step's link on the page.
inline QString clickScript(const Step &step)
{
    return QStringLiteral("document.links[%1] && document.links[%1].click()").arg(step.link);
}

} // namespace SoakPlan
