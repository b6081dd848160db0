#include "TestApplication.h"

#include "mainwindow/WheelZoom.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Ctrl+wheel on a watched widget tree: steps, what is taken from the widget
// and what is left to it.
class WheelZoomTest final : public QObject {
    Q_OBJECT

private slots:
    void wheelMovements_data();
    void wheelMovements();
};

void WheelZoomTest::wheelMovements_data()
{
    // The vertical movements sent, one event each; whether Ctrl is held; the
    // steps that come out; whether the widget saw the events.
    QTest::addColumn<QList<int>>("movements");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<bool>("widgetSawThem");
    QTest::newRow("a notch up") << QList<int>{120} << true << QList<int>{1} << false;
    QTest::newRow("two notches down") << QList<int>{-120, -120} << true << QList<int>{-1, -1} << false;
    QTest::newRow("one fast turn of two notches") << QList<int>{240} << true << QList<int>{1, 1} << false;
    QTest::newRow("touchpad: small movements add up") << QList<int>{40, 40, 30, 20} << true << QList<int>{1} << false;
    QTest::newRow("back and forth cancels out") << QList<int>{100, -100, 60} << true << QList<int>{} << false;
    QTest::newRow("without Ctrl: the page scrolls") << QList<int>{120, 120} << false << QList<int>{} << true;
}

void WheelZoomTest::wheelMovements()
{
    QFETCH(QList<int>, movements);
    QFETCH(bool, control);
    QFETCH(QList<int>, steps);
    QFETCH(bool, widgetSawThem);

    struct Counting : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent *event) override
        {
            ++wheels;
            event->accept();
        }
    };
    QWidget view;
    WheelZoom zoom;
    zoom.watch(&view);
    // Added after watch(), as the engine adds its input child.
    auto *input = new Counting;
    input->setParent(&view);
    QSignalSpy stepped(&zoom, &WheelZoom::stepped);
    for (const int movement : movements) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, movement), Qt::NoButton,
            control ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(input, &wheel);
    }
    QList<int> said;
    for (const QList<QVariant> &signal : stepped)
        said << signal.first().toInt();
    QCOMPARE(said, steps);
    QCOMPARE(input->wheels > 0, widgetSawThem);
}

VANTREEL_TEST_MAIN(WheelZoomTest)
#include "test_wheel_zoom.moc"
