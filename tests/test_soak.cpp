/*
 * Drives one browser window through 2000 page loads against a local server. Before each step the
 * plan is told what is possible just then: links on the page, Back, Forward. When the load has
 * finished, the window's history and address box are checked against the page, so a failure names
 * the step at which they first disagreed. Resident memory is sampled after the warm-up and at the
 * end, and its growth is printed without being judged.
 */
#include "RealWindow.h"
#include "SoakPlan.h"
#include "TestApplication.h"

#include <QAction>
#include <QFile>
#include <QToolButton>

#include <unistd.h>

// Long use: thousands of navigations over loopback pages with frames and
// redirects, mixed with random Back and Forward, checking the history and the
// address box after every step.
class SoakTest final : public QObject {
    Q_OBJECT

private slots:
    void thousandsOfNavigations();
};

namespace {

constexpr int Navigations = 2000;
// Must lie between 1 and Navigations. Outside that range the sample in the loop is never taken,
// rssAfterWarmUp stays 0, and the whole resident size is reported as growth.
constexpr int WarmUp = 200;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident set in pages: 25600 pages of 4096 bytes give
    // 104857600 bytes. A missing field converts to 0, the same answer as for a file that cannot be
    // opened.
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

void SoakTest::thousandsOfNavigations()
{
    RealWindow w(SoakPlan::serve);
    auto *back = w.window->findChild<QAction *>(QStringLiteral("BackAction"));
    auto *forwardButton = w.window->findChild<QToolButton *>(QStringLiteral("ForwardBtn"));
    SoakPlan::Steps steps;
    qint64 rssAfterWarmUp = 0;
    int navigations = 0, backs = 0, forwards = 0, clicks = 0;

    while (navigations < Navigations) {
        const VisitHistory &history = w.window->history();
        const auto step = steps.next(
            w.server, {SoakPlan::hasLinks(w.engine.page()->title()), history.canGoBack(), history.canGoForward()});
        // Drawing again without counting keeps the total equal to the number of finished loads.
        if (!step)
            continue;
        // Taken before the step is triggered. Taken later, it could already include this step's
        // load, and the wait below would run into its timeout.
        const qsizetype loadsBefore = w.loads.size();
        switch (step->kind) {
        case SoakPlan::Step::Type:
            EnterAddress(*w.urls(), step->address, Entry::Pasted);
            break;
        case SoakPlan::Step::Click:
            w.engine.page()->runJavaScript(SoakPlan::clickScript(*step));
            ++clicks;
            break;
        case SoakPlan::Step::Back:
            back->trigger();
            ++backs;
            break;
        case SoakPlan::Step::Forward:
            QTest::mouseClick(forwardButton, Qt::LeftButton);
            ++forwards;
            break;
        }
        QVERIFY2(WaitUntil([&] { return w.loads.size() > loadsBefore; }, 15000),
            qPrintable(QStringLiteral("step %1 did not finish loading").arg(navigations)));
        QTest::qWait(1); // let the queued navigation report arrive
        ++navigations;

        const QString problem = w.inconsistency();
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(navigations).arg(problem)));
        // The box names the page on screen: after a redirect, where it landed.
        const QString shown = w.engine.page()->url().toString();
        QTRY_VERIFY2(QString::compare(w.urls()->currentText(), shown, Qt::CaseInsensitive) == 0,
            qPrintable(QStringLiteral("step %1: box shows %2, the page on screen is %3")
                           .arg(navigations)
                           .arg(w.urls()->currentText(), shown)));
        if (navigations == WarmUp)
            rssAfterWarmUp = residentBytes();
    }
    const qint64 growth = residentBytes() - rssAfterWarmUp;
    qInfo("%d navigations (%d link clicks, %d back, %d forward); history %d entries, address list %d; "
          "resident memory grew by %lld KiB after warm-up",
        navigations, clicks, backs, forwards, w.window->history().count(), w.urls()->count(),
        static_cast<long long>(growth / 1024));
}

VANTREEL_TEST_MAIN(SoakTest)
#include "test_soak.moc"
