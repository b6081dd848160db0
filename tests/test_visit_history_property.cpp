#include "mainwindow/VisitHistory.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

// VisitHistory against a plain model of its rules, under long random runs of
// visits, revisits, Back and Forward.
namespace {

std::string folded(const std::string &s)
{
    std::string result = s;
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

// The rules, written as plainly as they read.
struct ModelHistory {
    std::vector<std::string> visited;
    int index = -1;

    int find(const std::string &u) const
    {
        for (int i = 0; i < int(visited.size()); ++i) {
            if (folded(visited[i]) == folded(u))
                return i;
        }
        return -1;
    }

    void record(const std::string &u)
    {
        if (const int found = find(u); found >= 0) {
            index = found;
            return;
        }
        // Erase after the current entry, then append.
        if (index >= 0)
            visited.erase(visited.begin() + index + 1, visited.end());
        visited.push_back(u);
        index = int(visited.size()) - 1;
    }

    bool canGoBack() const { return index > 0; }
    bool canGoForward() const { return index >= 0 && index < int(visited.size()) - 1; }
    std::optional<std::string> backTarget() const
    {
        return canGoBack() ? std::optional(visited[index - 1]) : std::nullopt;
    }
    std::optional<std::string> forwardTarget() const
    {
        return canGoForward() ? std::optional(visited[index + 1]) : std::nullopt;
    }
};

std::optional<std::string> toStd(const std::optional<QString> &s)
{
    if (!s)
        return std::nullopt;
    return s->toStdString();
}

// A small pool, so that revisits are frequent, each address spelled in a
// random letter case, so that case duplicates are too.
std::string randomAddress(std::mt19937 &random)
{
    static const char *const pool[] = {"http://a.example/", "http://b.example/x", "http://c.example/Y",
        "https://d.example/", "file:///tmp/e.html", "http://f.example/?q=1", "http://g.example/", "http://h.example/"};
    std::string u = pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(random)];
    std::bernoulli_distribution upper(0.3);
    for (char &c : u) {
        if (upper(random))
            c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return u;
}

void expectSameState(const VisitHistory &history, const ModelHistory &model, const std::string &where)
{
    std::vector<std::string> visited;
    for (const QString &u : history.visited())
        visited.push_back(u.toStdString());
    ASSERT_EQ(visited, model.visited) << where;
    ASSERT_EQ(history.count(), int(model.visited.size())) << where;
    ASSERT_EQ(history.visitIndex(), model.index) << where;
    ASSERT_EQ(history.canGoBack(), model.canGoBack()) << where;
    ASSERT_EQ(history.canGoForward(), model.canGoForward()) << where;
    ASSERT_EQ(toStd(history.backTarget()), model.backTarget()) << where;
    ASSERT_EQ(toStd(history.forwardTarget()), model.forwardTarget()) << where;

    QSet<QString> keys;
    for (const QString &u : history.visited())
        keys.insert(u.toCaseFolded());
    ASSERT_EQ(keys.size(), history.count()) << where << ": an address is held twice";
    if (history.count() > 0) {
        ASSERT_GE(history.visitIndex(), 0) << where;
        ASSERT_LT(history.visitIndex(), history.count()) << where;
    }
    for (int i = 0; i < history.count(); ++i)
        ASSERT_EQ(history.indexOf(history.visited().at(i).toUpper()), i) << where;
}

TEST(VisitHistoryProperty, MatchesPlainModelUnderRandomOperations)
{
    constexpr int steps = 5000;
    for (const unsigned seed : {1u, 2u, 3u, 20240611u, 987654321u}) {
        std::mt19937 random(seed);
        // Back and Forward as often as visits, so that the history is often
        // entered in the middle.
        std::discrete_distribution<int> operation({4, 3, 2});
        VisitHistory history;
        ModelHistory model;

        for (int step = 0; step < steps; ++step) {
            // The window goes back or forward by navigating to the target; the
            // engine then reports that address like any other.
            std::optional<std::string> target;
            const char *kind = "visit";
            switch (operation(random)) {
            case 0: target = randomAddress(random); break;
            case 1:
                kind = "back";
                target = toStd(history.backTarget());
                break;
            case 2:
                kind = "forward";
                target = toStd(history.forwardTarget());
                break;
            }
            if (target) {
                history.record(QString::fromStdString(*target));
                model.record(*target);
            }
            expectSameState(history, model,
                "seed " + std::to_string(seed) + ", step " + std::to_string(step) + " (" + kind + " "
                    + target.value_or("-") + ")");
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
