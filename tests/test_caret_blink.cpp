#include "TestApplication.h"

#include "common/CaretBlinkTimeout.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// Counts the paints a widget gets.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// The caret of a focused field rests, shown and still, until the person
// acts: no paints while nothing happens. A key sets it blinking for a while,
// then it rests again; a focus the person moves wakes it, one the program
// moves does not.
class CaretBlinkTest final : public QObject {
    Q_OBJECT

private slots:
    void caretRestsUntilThePersonActs()
    {
        const int flashTime = QApplication::cursorFlashTime();
        QVERIFY(flashTime > 0);
        QLineEdit field;
        field.setText(QStringLiteral("https://example.org/"));
        field.show();
        field.activateWindow();
        field.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        PaintCount count(&field);
        {
            CaretBlinkTimeout timeout(*qApp, 600);
            QVERIFY(timeout.isResting());
            QCOMPARE(QApplication::cursorFlashTime(), 0);
            // The program's own focus changes leave it at rest.
            field.clearFocus();
            field.setFocus();
            QVERIFY(timeout.isResting());
            QTest::qWait(100);
            count.paints = 0;
            QTest::qWait(2 * flashTime);
            QCOMPARE(count.paints, 0);

            QTest::keyClick(&field, Qt::Key_End);
            QVERIFY(!timeout.isResting());
            QCOMPARE(QApplication::cursorFlashTime(), flashTime);
            // Just after a key the caret is shown; at rest it is shown the same.
            const QImage shown = field.grab().toImage();
            count.paints = 0;
            QTest::qWait(flashTime);
            QVERIFY2(count.paints >= 1, "a key sets the caret blinking again");
            QTRY_VERIFY(timeout.isResting());
            QTest::qWait(100);
            QCOMPARE(field.grab().toImage(), shown);

            // A focus the person moves wakes it too.
            field.clearFocus();
            field.setFocus(Qt::TabFocusReason);
            QVERIFY(!timeout.isResting());
        }
        // Gone, it leaves the desktop's flash time as it was.
        QCOMPARE(QApplication::cursorFlashTime(), flashTime);
    }
};

VANTREEL_TEST_MAIN(CaretBlinkTest)
#include "test_caret_blink.moc"
