#include "TestApplication.h"

#include "common/UserActivation.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

// UserActivation on real widgets: what counts as the person's act, and for how long.
class UserActivationTest final : public QObject {
    Q_OBJECT

private slots:
    void pressesOnWatchedWidgetsCount()
    {
        QWidget view;
        auto *proxy = new QLineEdit(&view);
        QWidget elsewhere;
        UserActivation activation;
        activation.watch(&view);
        activation.watch(proxy);
        QVERIFY(!activation.recent(60000));

        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        QTest::keyClick(&elsewhere, Qt::Key_A);
        QVERIFY(!activation.recent(60000));
        // A modifier alone is no act of its own.
        QTest::keyPress(proxy, Qt::Key_Shift);
        QVERIFY(!activation.recent(60000));

        QTest::mouseClick(&view, Qt::LeftButton);
        QVERIFY(activation.recent(60000));
        activation.consume();
        QVERIFY(!activation.recent(60000));

        QTest::keyClick(proxy, Qt::Key_Return);
        QVERIFY(activation.recent(60000));
        QTest::qWait(30);
        QVERIFY(!activation.recent(10));

        // The engine makes the view's input child after the view is watched.
        activation.consume();
        auto *later = new QWidget(&view);
        QTest::mouseClick(later, Qt::LeftButton);
        QVERIFY(activation.recent(60000));
    }
};

VANTREEL_TEST_MAIN(UserActivationTest)
#include "test_user_activation.moc"
