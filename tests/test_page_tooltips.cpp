#include "HostileImage.h"
#include "LoopbackServer.h"
#include "TestApplication.h"

#include "engine/WebEngineAdapter.h"

#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

// A page's tooltip (an element's title="...") with the real engine, hovered
// with the mouse: the text shows as the page wrote it, markup included, and
// the image the markup names is never fetched.
class PageToolTipsTest final : public QObject {
    Q_OBJECT

private slots:
    void pageToolTipShowsMarkupAsText();
};

void PageToolTipsTest::pageToolTipShowsMarkupAsText()
{
    HostileImage image;
    LoopbackServer server;
    server.page(QStringLiteral("/tip"),
        QStringLiteral("<html><body style='margin:0'>"
                       "<div title='%1' style='width:400px;height:300px'>hover here</div>"
                       "</body></html>")
            .arg(image.markup())
            .toUtf8());
    WebEngineAdapter engine;
    QWidget *view = engine.view();
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QSignalSpy loads(&engine, &HtmlEngine::DownloadComplete);
    engine.Navigate(server.url(QStringLiteral("/tip")).toString());
    QVERIFY(loads.wait(20000));
    QVERIFY(WaitUntil([view] { return view->focusProxy() != nullptr; }, 10000));

    // The engine sets the tooltip once the page has seen the mouse over the
    // element, and Qt asks for it once the mouse has rested; move until both
    // have happened.
    QWidget *page = view->focusProxy();
    for (int move = 0; move < 20 && !QToolTip::isVisible(); ++move) {
        QTest::mouseMove(page, QPoint(100 + move % 2, 100));
        WaitUntil([] { return QToolTip::isVisible(); }, 1500);
    }
    QVERIFY2(QToolTip::isVisible(), qPrintable(view->toolTip()));
    // What the engine handed over is the page's markup itself.
    QCOMPARE(view->toolTip(), image.markup());
    QVERIFY(!QToolTip::text().contains(QStringLiteral("<img")));
    QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), image.markup());
    QVERIFY(!image.openForReading());
    QToolTip::hideText();
}

VANTREEL_TEST_MAIN(PageToolTipsTest)
#include "test_page_tooltips.moc"
