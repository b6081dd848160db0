#include "HostileImage.h"
#include "RealWindow.h"

#include "common/DisplayText.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>

// Pages that try to break the window through the text it shows of them, in
// the real window with the real engine.
class HostilePagesTest final : public QObject {
    Q_OBJECT

private slots:
    void longAddressLeavesTheWindowAsItWas();
    void hugeTitleShowsCutInPageProperties();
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

void HostilePagesTest::hugeTitleShowsCutInPageProperties()
{
    HostileImage image;
    RealWindow w([&image](LoopbackServer &server) {
        server.page(QStringLiteral("/title"),
            QStringLiteral("<html><head><title>%1</title></head><body>"
                           "<script>document.title += 't'.repeat(10000000);</script></body></html>")
                .arg(image.markup())
                .toUtf8());
    });
    w.typeAndEnter(w.server.url(QStringLiteral("/title")).toString());

    QElapsedTimer shown;
    shown.start();
    w.window->findChild<QAction *>(QStringLiteral("PageProperties1"))->trigger();
    QLabel *title = nullptr;
    QVERIFY(WaitUntil(
        [&] {
            auto *dialog = w.window->findChild<QWidget *>(QStringLiteral("pagePropertiesDialog"));
            if (dialog && dialog->isVisible())
                title = dialog->findChild<QLabel *>(QStringLiteral("title"));
            return title != nullptr;
        },
        30000));
    qInfo("the dialog showed %lld ms after the command", shown.elapsed());
    QVERIFY(title->text().startsWith(image.markup()));
    QCOMPARE(title->text().size(), DisplayText::MaxLength);
    QTest::qWait(100);
    QVERIFY(!image.openForReading());
}

VANTREEL_TEST_MAIN(HostilePagesTest)
#include "test_hostile_pages.moc"
