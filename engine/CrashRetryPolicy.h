#pragma once

#include <chrono>
#include <functional>
#include <optional>

// Decides whether a page whose engine process ended is loaded again on its
// own. It is, once for each navigation the person makes, and never when the
// process ended already less than RepeatWindow before: a page that brings its
// process down every time gets the crash page, not a reload loop.
class CrashRetryPolicy final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds RepeatWindow{10};

    explicit CrashRetryPolicy(Clock clock = std::chrono::steady_clock::now);

    // A navigation the person made (typed, a link, the crash page's own
    // "load it again"): the page it leads to may be loaded again once more.
    void navigationStarted();
    // The page's process ended. True when the page is to be loaded again at once.
    bool retryAfterCrash();

private:
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastCrash;
    bool m_retrySpent = false;
};
