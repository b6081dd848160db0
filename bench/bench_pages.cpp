// Real pages through the window, and the same pages in the floor: the least a
// Qt WebEngine browser can be, one bare view.
//
//   bench_pages load window|floor ADDRESS [loads]
//       Loads ADDRESS `loads` times, each from the command (the address
//       typed into the window's box and Enter; the floor's load()) to the
//       page's load finished.
//   bench_pages newwindow window|floor ADDRESS [rounds]
//       Shows ADDRESS, a page whose link (target=_blank) covers its top, and
//       clicks that link `rounds` times: from the click to the new window's
//       page loaded, and what the new window adds to the memory of the whole
//       process tree. The new window is closed after each round.
//
// Writes one JSON object to stdout. Times are milliseconds, memory KiB; each
// timed stretch also carries its CLOCK_MONOTONIC seconds, for the stall log.

#include "ProcessFigures.h"
#include "QuietServices.h"
#include "TestUtil.h"

#include "app/Application.h"
#include "app/BrowserWindows.h"
#include "app/StartUp.h"
#include "engine/EngineProfile.h"
#include "mainwindow/Main.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtCore/qtestsupport_core.h>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QtWidgets/qtestsupport_widgets.h>

#include <cstdio>
#include <functional>

namespace {

// The size of the window's page area, which the floor's view is given.
constexpr QSize PageArea(667, 356);

// Runs the event loop for ms. (QTest::qWait works in slices with sleeps in
// between, which starves the engine's work on this thread.)
void pause(int ms)
{
    WaitUntil([] { return false; }, ms);
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_pages: %s\n", what);
    std::exit(1);
}

// Runs the event loop until the page has finished a load, or fails.
bool loadFinishes(QWebEnginePage *page, const std::function<void()> &start, int timeoutMs = 60'000)
{
    bool finished = false, ok = false;
    const QMetaObject::Connection connection
        = QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool success) {
              finished = true;
              ok = success;
          });
    start();
    const bool inTime = WaitUntil([&] { return finished; }, timeoutMs);
    QObject::disconnect(connection);
    return inTime && ok;
}

// The floor's page: a link for a new window opens one bare view more.
class FloorPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(QWebEngineView *)> opened;

protected:
    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *view = new QWebEngineView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        auto *page = new FloorPage(profile(), view);
        page->opened = opened;
        view->setPage(page);
        view->resize(PageArea);
        view->show();
        if (opened)
            opened(view);
        return page;
    }
};

// One browser under test: its page, how it is told to load an address, and
// the views of the windows its pages open.
class Subject {
public:
    virtual ~Subject() = default;
    virtual QWebEngineView *view() = 0;
    virtual void navigate(const QString &address) = 0;
    QPointer<QWebEngineView> opened;
};

class WindowSubject final : public Subject {
public:
    WindowSubject()
        : m_profile(EngineProfile::Kind::Private)
        , m_windows(m_profile, m_quiet.services(), StartPageOnly(QStringLiteral("about:blank")))
    {
        QObject::connect(&m_windows, &BrowserWindows::windowOpened, &m_windows, [this](TMainForm *window) {
            if (m_window)
                opened = window->findChild<QWebEngineView *>();
        });
        // The start page (about:blank) opens once the window is shown.
        m_window = m_windows.openWindow();
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            fail("the window was never shown");
        m_window->raise();
        m_window->activateWindow();
    }

    QWebEngineView *view() override { return m_window->findChild<QWebEngineView *>(); }

    void navigate(const QString &address) override
    {
        // As a person does it: the address typed into the box, then Enter.
        auto *box = m_window->findChild<QComboBox *>(QStringLiteral("URLs"));
        box->setEditText(address);
        QTest::keyClick(box, Qt::Key_Return);
    }

private:
    QuietServices m_quiet;
    EngineProfile m_profile;
    BrowserWindows m_windows;
    QPointer<TMainForm> m_window;
};

class FloorSubject final : public Subject {
public:
    FloorSubject()
        : m_profile(new QWebEngineProfile(qApp))
    {
        auto *page = new FloorPage(m_profile, &m_view);
        page->opened = [this](QWebEngineView *view) { opened = view; };
        m_view.setPage(page);
        m_view.resize(PageArea);
        m_view.load(QUrl(QStringLiteral("about:blank")));
        m_view.show();
        if (!QTest::qWaitForWindowExposed(&m_view))
            fail("the view was never shown");
    }

    QWebEngineView *view() override { return &m_view; }
    void navigate(const QString &address) override { m_view.load(QUrl(address)); }

private:
    QWebEngineProfile *m_profile;
    QWebEngineView m_view;
};

QJsonObject timeLoads(Subject &subject, const QString &address, int loads)
{
    QWebEnginePage *page = subject.view()->page();
    QJsonArray runs;
    for (int i = 0; i < loads; ++i) {
        pause(300);
        const double start = monotonicSeconds();
        if (!loadFinishes(page, [&] { subject.navigate(address); }))
            fail("the page did not finish loading");
        const double end = monotonicSeconds();
        runs.append(QJsonObject{{"ms", (end - start) * 1000.0}, {"start_mono", start}, {"end_mono", end}});
    }
    return QJsonObject{{"loads", runs}};
}

QJsonObject timeNewWindows(Subject &subject, const QString &address, int rounds)
{
    QWebEngineView *view = subject.view();
    if (!loadFinishes(view->page(), [&] { subject.navigate(address); }))
        fail("the page with the link did not load");
    QJsonArray runs;
    for (int i = 0; i < rounds; ++i) {
        pause(1000);
        const qint64 pssBefore = treeMemory().value("Pss") / 1024;
        subject.opened = nullptr;
        const double start = monotonicSeconds();
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 20));
        if (!WaitUntil([&] { return !subject.opened.isNull(); }, 30'000))
            fail("the link opened no window");
        QWebEngineView *second = subject.opened;
        bool finished = false;
        QObject::connect(second->page(), &QWebEnginePage::loadFinished, second, [&](bool) { finished = true; });
        if (!WaitUntil([&] { return finished; }, 60'000))
            fail("the new window's page did not load");
        const double end = monotonicSeconds();
        pause(2000);
        const qint64 pssAfter = treeMemory().value("Pss") / 1024;
        runs.append(QJsonObject{{"ms", (end - start) * 1000.0}, {"start_mono", start}, {"end_mono", end},
            {"pss_before_kib", double(pssBefore)}, {"pss_cost_kib", double(pssAfter - pssBefore)}});
        second->window()->close();
        // Closed windows go by deleteLater, which an inner event loop leaves
        // for the outer one; there is none here.
        if (!WaitUntil(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return subject.opened.isNull();
                },
                10'000))
            fail("the new window did not close");
    }
    return QJsonObject{{"windows", runs}};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        fail("usage: bench_pages load|newwindow window|floor ADDRESS [count]");
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString who = QString::fromLocal8Bit(argv[2]);
    const QString address = QString::fromLocal8Bit(argv[3]);
    const int count = argc > 4 ? std::atoi(argv[4]) : 5;

    PrepareEngineEnvironment();
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgs);

    std::unique_ptr<Subject> subject;
    if (who == QLatin1String("window"))
        subject = std::make_unique<WindowSubject>();
    else if (who == QLatin1String("floor"))
        subject = std::make_unique<FloorSubject>();
    else
        fail("the second argument is window or floor");
    pause(500);

    QJsonObject result = mode == QLatin1String("load") ? timeLoads(*subject, address, count)
        : mode == QLatin1String("newwindow")           ? timeNewWindows(*subject, address, count)
                                                       : (fail("the first argument is load or newwindow"), QJsonObject());
    result.insert(QStringLiteral("who"), who);
    result.insert(QStringLiteral("address"), address);
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    subject.reset();
    return 0;
}
