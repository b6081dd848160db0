// How long a Qt program's GUI thread goes without coming back to its event
// loop. Built as a shared library and loaded into the program under test with
// LD_PRELOAD, so that Vantreel, the floor and any other Qt browser are
// watched the same way without a line of their own changed:
//
//   LD_PRELOAD=libvantreel_stallwatch.so VANTREEL_STALL_LOG=stalls.txt vantreel
//
// A watcher thread posts a ping to the GUI thread every PingInterval and
// waits for it to be handled before posting the next. A ping waits for
// whatever the GUI thread is doing and for the events queued before it, so
// its delay is how long the window could not have answered a key or a paint
// (to within PingInterval). Each delay of at least LogAtLeast goes into the
// log as one line: "stall <end, CLOCK_MONOTONIC seconds> <delay in ms>".
// When a window is first on screen, "exposed <seconds>" is logged (to within
// PingInterval), so a stall before any window showed can be told apart.
//
// The variables are taken out of the environment at load, so the engine's
// helper processes the program starts are not watched.

#include <QGuiApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <time.h>

namespace {

constexpr std::chrono::milliseconds PingInterval(5);
constexpr double LogAtLeast = 0.020;

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

const QEvent::Type PingType = QEvent::Type(QEvent::registerEventType());

struct Ping final : QEvent {
    explicit Ping(double sent)
        : QEvent(PingType)
        , sent(sent)
    { }
    double sent;
};

class Watch final : public QObject {
public:
    explicit Watch(std::FILE *log)
        : m_log(log)
    { }

    // On the watcher thread, for the rest of the run. This object was made
    // on the main thread, before main(), so its pings are handled there.
    // (The application's own pointer is not used: read from a preloaded
    // library it need not be the one the program sees.)
    void watch()
    {
        while (QCoreApplication::startingUp())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (;;) {
            if (!m_pending.exchange(true))
                QCoreApplication::postEvent(this, new Ping(monotonicSeconds()));
            std::this_thread::sleep_for(PingInterval);
        }
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != PingType)
            return QObject::event(event);
        const double now = monotonicSeconds();
        if (!m_started) {
            // The first ping: the application's event loop has run once.
            m_started = true;
            log("started %.6f\n", now);
        }
        if (!m_exposed) {
            const QWindowList windows = QGuiApplication::topLevelWindows();
            m_exposed = std::any_of(windows.begin(), windows.end(), [](QWindow *w) { return w->isExposed(); });
            if (m_exposed)
                log("exposed %.6f\n", now);
        }
        const double delay = now - static_cast<Ping *>(event)->sent;
        if (delay >= LogAtLeast)
            log("stall %.6f %.3f\n", now, delay * 1000.0);
        m_pending = false;
        return true;
    }

private:
    void log(const char *format, double a, double b = 0)
    {
        std::fprintf(m_log, format, a, b);
        std::fflush(m_log);
    }

    std::FILE *m_log;
    bool m_started = false;
    bool m_exposed = false;
    std::atomic<bool> m_pending{false};
};

// Before main: take the variables out of the environment, open the log and
// start watching. The thread is left to end with the process.
__attribute__((constructor)) void startWatching()
{
    std::FILE *log = nullptr;
    if (const char *path = std::getenv("VANTREEL_STALL_LOG"))
        log = std::fopen(path, "w");
    unsetenv("VANTREEL_STALL_LOG");
    unsetenv("LD_PRELOAD");
    if (!log)
        return;
    auto *watch = new Watch(log);
    std::thread([watch] { watch->watch(); }).detach();
}

} // namespace
