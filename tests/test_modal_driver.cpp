/*
 * Checks the helper that answers modal boxes for the other tests. Each test sets up a driver with
 * a box to wait for and an act to perform on it, and then, in most of them, opens a box whose call
 * blocks until it is closed. The driver therefore has to exist before the box does, and it works
 * from inside the event loop of that box. Afterwards waitAnswered tells whether the wanted box was
 * dealt with, and trouble gives the reason when it was not. The failure tests set a limit of 300
 * so that they end soon.
 */
#include "ModalDriver.h"
#include "TestApplication.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A question as the program asks one: a named dialog held open with exec().
int askNamed(const QString &name, QWidget *parent = nullptr)
{
    QDialog dialog(parent);
    dialog.setObjectName(name);
    auto *yes = new QPushButton(QStringLiteral("Yes"), &dialog);
    yes->setObjectName(QStringLiteral("yes"));
    // Only the button accepts. A box closed in another way returns Rejected, so the result of exec
    // tells an answer from a forced end.
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    return dialog.exec();
}

} // namespace

// The tests' one way of answering a box: it answers what it is told to, and
// fails the test, closing whatever stands in the way, instead of hanging.
class ModalDriverTest final : public QObject {
    Q_OBJECT

private slots:
    void answersTheNamedBox()
    {
        ModalDriver driver(QStringLiteral("question"), ClickButton(QStringLiteral("yes")));
        QCOMPARE(askNamed(QStringLiteral("question")), int(QDialog::Accepted));
        QVERIFY(driver.waitAnswered());
        QCOMPARE(driver.count(), 1);
        QCOMPARE(driver.last().name, QStringLiteral("question"));
    }

    void answersTheActiveModalBoxOfTheActsType()
    {
        // The static critical() hands its caller no box to name, so the driver takes whichever
        // modal box is active.
        ModalDriver driver(ActiveModal, PressOk);
        QMessageBox::critical(nullptr, QStringLiteral("Vantreel"), QStringLiteral("It failed."));
        QVERIFY(driver.waitAnswered());
        // The box is already gone here, so last() has to hold what was read from it while it was
        // up.
        QCOMPARE(driver.last().text, QStringLiteral("It failed."));
        QCOMPARE(driver.last().title, QStringLiteral("Vantreel"));
        QCOMPARE(driver.last().icon, QMessageBox::Critical);
    }

    void boxThatNeverComesFailsInItsTime()
    {
        QElapsedTimer clock;
        clock.start();
        ModalDriver driver(
            QStringLiteral("never"), [](QDialog &) {}, ModalDriver::Times::Once, 300);
        QVERIFY(!driver.waitAnswered());
        // Far above the limit of 300, so a slow machine passes while a driver that ignores its
        // limit does not.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY2(driver.trouble().contains(QStringLiteral("never")), qPrintable(driver.trouble()));
    }

    void otherBoxInTheWayIsClosedAndNamed()
    {
        ModalDriver driver(
            QStringLiteral("wanted"), [](QDialog &) {}, ModalDriver::Times::Once, 300);
        // Without the driver closing it, this would wait for ever.
        QCOMPARE(askNamed(QStringLiteral("unexpected")), int(QDialog::Rejected));
        QVERIFY(!driver.waitAnswered());
        QVERIFY2(driver.trouble().contains(QStringLiteral("unexpected")), qPrintable(driver.trouble()));
    }

    void actIsAskedAgainUntilTheBoxIsReady()
    {
        int tries = 0;
        ModalDriver driver(QStringLiteral("slow"), [&tries](QDialog &dialog) {
            // An act may return false to be called again later. The first two calls do so and the
            // third accepts, which makes three tries. An act that returns nothing, as in the other
            // tests, is done after one call.
            if (++tries < 3)
                return false;
            dialog.accept();
            return true;
        });
        QCOMPARE(askNamed(QStringLiteral("slow")), int(QDialog::Accepted));
        QCOMPARE(tries, 3);
        QVERIFY(driver.waitAnswered());

        // Never ready: closed once the time is up, and said so.
        ModalDriver stuck(
            QStringLiteral("stuck"), [](QDialog &) { return false; }, ModalDriver::Times::Once, 300);
        QCOMPARE(askNamed(QStringLiteral("stuck")), int(QDialog::Rejected));
        QVERIFY(!stuck.waitAnswered());
        QVERIFY2(stuck.trouble().contains(QStringLiteral("never ready")), qPrintable(stuck.trouble()));
    }

    void everyAnswersEachBoxOnce()
    {
        int acts = 0;
        ModalDriver driver(
            ActiveModal,
            [&acts](QDialog &dialog) {
                ++acts;
                dialog.reject();
            },
            ModalDriver::Times::Every);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(askNamed(QStringLiteral("again")), int(QDialog::Rejected));
        // The three boxes share a name but are separate dialogs. Three acts for three boxes shows
        // that none was missed and none was answered twice.
        QCOMPARE(driver.count(), 3);
        QCOMPARE(acts, 3);
    }
};

VANTREEL_TEST_MAIN(ModalDriverTest)
#include "test_modal_driver.moc"
