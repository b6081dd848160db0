#include "RealWindow.h"
#include "TestApplication.h"

#include <QAction>
#include <QFile>
#include <QRandomGenerator>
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

constexpr int Pages = 150;
constexpr int Navigations = 2000;
constexpr int WarmUp = 200;

QByteArray pageHtml(int i)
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

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

void SoakTest::thousandsOfNavigations()
{
    RealWindow w([](LoopbackServer &server) {
        for (int i = 0; i < Pages; ++i) {
            server.page(QStringLiteral("/p%1").arg(i), pageHtml(i));
            // The same page under the other letter case: one history entry, two requests.
            server.page(QStringLiteral("/P%1").arg(i), pageHtml(i));
            server.redirect(QStringLiteral("/r%1").arg(i), QStringLiteral("/p%1").arg(i));
        }
        server.page(QStringLiteral("/frame"), "<html><body>frame</body></html>");
    });
    auto *back = w.window->findChild<QAction *>(QStringLiteral("BackAction"));
    auto *forwardButton = w.window->findChild<QToolButton *>(QStringLiteral("ForwardBtn"));
    QRandomGenerator random(20261216);
    qint64 rssAfterWarmUp = 0;
    int navigations = 0, backs = 0, forwards = 0, clicks = 0;

    while (navigations < Navigations) {
        const VisitHistory &history = w.window->history();
        const quint32 roll = random.bounded(100u);
        const qsizetype loadsBefore = w.loads.size();
        if (roll < 50) {
            const char *kind = random.bounded(4u) == 0 ? "r" : "p";
            const QString path = QStringLiteral("/%1%2").arg(QLatin1String(kind)).arg(random.bounded(Pages));
            QString address = w.server.url(path).toString();
            if (random.bounded(5u) == 0)
                address = address.toUpper().replace(QStringLiteral("HTTP://"), QStringLiteral("http://"));
            w.urls()->setEditText(address);
            QTest::keyClick(w.urls(), Qt::Key_Return);
        } else if (roll < 70) {
            if (!w.engine.page()->title().startsWith(QLatin1Char('p')))
                continue; // no links to click on this page
            const int which = int(random.bounded(3u));
            w.engine.page()->runJavaScript(
                QStringLiteral("document.links[%1] && document.links[%1].click()").arg(which));
            ++clicks;
        } else if (roll < 85) {
            if (!history.canGoBack())
                continue;
            back->trigger();
            ++backs;
        } else {
            if (!history.canGoForward())
                continue;
            QTest::mouseClick(forwardButton, Qt::LeftButton);
            ++forwards;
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
