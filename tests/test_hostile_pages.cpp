#include "RealWindow.h"

#include "common/DisplayText.h"

#include <QLabel>

// Pages that try to break the window through the text it shows of them, in
// the real window with the real engine.
class HostilePagesTest final : public QObject {
    Q_OBJECT

private slots:
    void longAddressLeavesTheWindowAsItWas();
};

void HostilePagesTest::longAddressLeavesTheWindowAsItWas()
{
    RealWindow w([](LoopbackServer &server) {
        server.page(QStringLiteral("/long"),
            "<html><body style='margin:0'><a id=far style='display:block;width:100%;height:100%'>far</a>"
            "<script>document.getElementById('far').href = '/far?' + 'a'.repeat(100000);</script></body></html>");
        server.page(QStringLiteral("/next"), "<html><head><title>next</title></head><body>next</body></html>");
    });
    auto *status = w.window->findChild<QLabel *>(QStringLiteral("StatusPanel"));
    const QSize size = w.window->size();

    w.typeAndEnter(w.server.url(QStringLiteral("/long")).toString());
    QWidget *page = w.engine.view()->focusProxy();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(WaitUntil([status] { return status->text().contains(QStringLiteral("/far?aaa")); }, 20000));
    QTest::qWait(200);
    QCOMPARE(w.window->size(), size);
    QVERIFY(status->text().size() <= DisplayText::MaxLength);
    QVERIFY(status->geometry().right() <= w.window->width());

    w.typeAndEnter(w.server.url(QStringLiteral("/next")).toString());
    QTRY_COMPARE(status->text(), w.server.url(QStringLiteral("/next")).toString());
    QTest::qWait(200);
    QCOMPARE(w.window->size(), size);
}

VANTREEL_TEST_MAIN(HostilePagesTest)
#include "test_hostile_pages.moc"
