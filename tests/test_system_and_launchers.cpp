/*
 * Drives the main window through its own buttons and actions, then reads what the fakes behind it
 * wrote down: phrases spoken, programs started, links opened, pages asked for. Each test builds
 * its own Fixture, so these records start afresh, and finds widgets by object name. A ModalDriver
 * has to exist before the action that opens a box is triggered, because it answers the box while
 * it is up. Some effects come when the window is activated again, so the tests wait for them.
 */
#include "TestApplication.h"
#include "WindowFixture.h"

#include "about/About.h"

#include <QAction>
#include <QRegularExpression>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// The IP panel, the About box and the launch bar, with fake machine details
// and a desktop that writes down what it is asked to start.
class SystemAndLaunchersTest final : public QObject {
    Q_OBJECT

private slots:
    void ipPanelShowsAddressesOfTheLastActivation();
    // Qt Test calls this slot first and runs the test of the same name once for each row it adds.
    void aboutBoxShowsItsDetailsAndClosesByKey_data();
    void aboutBoxShowsItsDetailsAndClosesByKey();
    void mailLinkOpensMailToTheMakerAndClosesTheBox();
    void failingVoiceKeepsTheAboutBoxShut();
    void launchBarStartsProgramsAndOpensMail();
    void webMailButtonsNavigateThroughGoToAddress();
    void webMailButtonWithEmptyHintDoesNothing();
};

void SystemAndLaunchersTest::ipPanelShowsAddressesOfTheLastActivation()
{
    Fixture f;
    auto *memo = f.find<QPlainTextEdit>("MemoIP");
    auto *panel = f.find<QWidget>("PanelIP");
    // Filled before the panel is asked for: the addresses are read when the window is activated,
    // and the action merely shows them.
    QCOMPARE(memo->toPlainText(), QStringLiteral("192.0.2.7\n198.51.100.3"));
    QVERIFY(memo->isReadOnly());

    f.system.addresses = {QStringLiteral("203.0.113.9")};
    f.find<QAction>("IPAddress1")->trigger();
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("IP address of your Computer!")});
    QVERIFY(panel->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("192.0.2.7\n198.51.100.3")); // not asked again

    QTest::mouseClick(f.find<QToolButton>("SpeedButton10"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());

    // Nothing found: the memo empties.
    f.system.addresses.clear();
    // Opening and closing a box takes activation from the window and gives it back, which makes it
    // ask for the addresses again. The check below waits, since activation arrives through the
    // event loop.
    ModalDriver about(ActiveModal, [](TAboutBox &box) { box.accept(); });
    f.find<QAction>("About1")->trigger();
    QVERIFY_ANSWERED(about);
    QTRY_COMPARE(memo->toPlainText(), QString());
}

void SystemAndLaunchersTest::aboutBoxShowsItsDetailsAndClosesByKey_data()
{
    QTest::addColumn<int>("key");
    // Both keys must end the box as accepted, so Esc differs here from a plain QDialog, which it
    // rejects.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void SystemAndLaunchersTest::aboutBoxShowsItsDetailsAndClosesByKey()
{
    QFETCH(int, key);
    Fixture f;
    // The title and three panels are put out of their resting state, so that it shows which of
    // them the return to the window resets.
    f.window->setWindowTitle(QStringLiteral("Vantreel - Page address: x"));
    f.find<QWidget>("Panellinks")->show();
    f.find<QWidget>("PanelIP")->show();
    f.find<QWidget>("ZoomPanel")->show();
    const int queriesBefore = f.system.addressQueries;

    QStringList seen;
    int result = -1;
    ModalDriver about(ActiveModal, [&](TAboutBox &box) {
        const auto text
            = [&box](const char *name) { return box.findChild<QLabel *>(QString::fromLatin1(name))->text(); };
        seen << box.windowTitle() << text("Label1") << text("Label2") << text("Label5") << text("OS")
             << box.findChild<QLabel *>(QStringLiteral("Label4"))->toolTip();
        QVERIFY(text("Label4").contains(QStringLiteral("ada.maker@example.org")));
        // Under the OS line, the engine in use as it names itself.
        QCOMPARE(text("Engine"), QStringLiteral("Web engine: Test Engine 1.0"));
        QVERIFY(!(box.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowSystemMenuHint));
        // Enter sent to a dialog presses its default button, so OKButton has to be that button for
        // the key to close the box.
        QVERIFY(box.findChild<QPushButton *>(QStringLiteral("OKButton"))->isDefault());
        QVERIFY(!box.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
        QVERIFY(!box.findChild<QLabel *>(QStringLiteral("Image2"))->pixmap().isNull());
        connect(&box, &QDialog::finished, [&result](int r) { result = r; });
        QTest::keyClick(&box, Qt::Key(key));
    });
    f.find<QAction>("About1")->trigger();
    QVERIFY_ANSWERED(about);

    QCOMPARE(seen,
        (QStringList{QStringLiteral("Information"), QStringLiteral("Program maker:  Ada Maker"),
            QStringLiteral("Contact:"), QStringLiteral("OS Version:"),
            QStringLiteral("Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))"),
            QStringLiteral("Send mail to ada.maker....")}));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(f.voice.phrases, QStringList{QStringLiteral("Information about program.")});

    // Back in the main window, its activation steps have run.
    QTRY_COMPARE(f.window->windowTitle(), QStringLiteral("Vantreel"));
    QVERIFY(!f.find<QWidget>("Panellinks")->isVisible());
    QVERIFY(!f.find<QWidget>("PanelIP")->isVisible());
    QVERIFY(f.find<QWidget>("ZoomPanel")->isVisible()); // the zoom panel stays as it was
    // The count has grown, so the addresses were asked for again and not just hidden with their
    // panel.
    QVERIFY(f.system.addressQueries > queriesBefore);
}

void SystemAndLaunchersTest::mailLinkOpensMailToTheMakerAndClosesTheBox()
{
    Fixture f;
    bool closed = false;
    ModalDriver about(ActiveModal, [&closed](TAboutBox &box) {
        connect(&box, &QDialog::finished, [&closed] { closed = true; });
        // Emits the label's signal directly, so the test needn't find where the link is drawn.
        emit box.findChild<QLabel *>(QStringLiteral("Label4"))->linkActivated(QStringLiteral("#mail"));
    });
    f.find<QAction>("About1")->trigger();
    QVERIFY_ANSWERED(about);
    QVERIFY(closed);
    QCOMPARE(f.voice.phrases,
        (QStringList{QStringLiteral("Information about program."), QStringLiteral("Create mail to program maker!")}));
    QCOMPARE(f.launcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:ada.maker@example.org?subject=Vantreel"))});
}

void SystemAndLaunchersTest::failingVoiceKeepsTheAboutBoxShut()
{
    Fixture f;
    f.voice.failWith = QStringLiteral("The voice cannot play");
    // Times::Every keeps the driver answering, so a count of 1 means that a single box, the error,
    // came up. The phrase is spoken before the About box opens, and its failure stops the rest.
    ModalDriver errors(ActiveModal, PressOk, ModalDriver::Times::Every);
    f.find<QAction>("About1")->trigger();
    QCOMPARE(errors.count(), 1);
    QVERIFY(f.window->findChildren<TAboutBox *>().isEmpty());
}

void SystemAndLaunchersTest::launchBarStartsProgramsAndOpensMail()
{
    Fixture f;
    const std::pair<const char *, const char *> buttons[] = {
        {"SpeedButton8", "/opt/stand-in/calc"},
        {"SpeedButton2", "/opt/stand-in/notes"},
        {"SpeedButton7", "/opt/stand-in/chat"},
        {"SpeedButton3", "/opt/stand-in/mail"},
    };
    for (const auto &[name, path] : buttons) {
        QTest::mouseClick(f.find<QToolButton>(name), Qt::LeftButton);
        // back() is the program of this click; the size checked after the loop shows that no click
        // started two.
        QCOMPARE(f.launcher.started.back().path, QString::fromLatin1(path));
        QVERIFY(f.launcher.started.back().arguments.isEmpty());
    }
    QCOMPARE(f.launcher.started.size(), std::size(buttons));

    QTest::mouseClick(f.find<QToolButton>("SpeedButton4"), Qt::LeftButton);
    // Nothing follows the scheme, so the message opens without recipient or subject.
    QCOMPARE(f.launcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:"))});

    f.find<QAction>("SearchDialog1")->trigger();
    QCOMPARE(f.launcher.searched, QStringList{QStringLiteral("/srv/find here")});
    QCOMPARE(f.engine.navigations.size(), 1); // none of these navigates
}

void SystemAndLaunchersTest::webMailButtonsNavigateThroughGoToAddress()
{
    Fixture f;
    f.engine.reportAndCommit(StartPage);
    const std::pair<const char *, const char *> buttons[] = {
        {"SpeedButton5", "http://yahoo-mail.test/"},
        {"SpeedButton6", "http://gmail.test/"},
    };
    for (const auto &[name, address] : buttons) {
        auto *button = f.find<QToolButton>(name);
        // The tool tip holds the address that the click goes to, so an emptied hint leaves nowhere
        // to go, as the next test shows.
        QCOMPARE(button->toolTip(), QString::fromLatin1(address));
        const QString caption = f.window->windowTitle();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.engine.navigations.last(), QString::fromLatin1(address));
        QVERIFY(f.window->navigation().promoteAddress());
        QCOMPARE(f.window->windowTitle(), caption); // not refreshed here
        f.engine.reportAndCommit(QString::fromLatin1(address));
        QCOMPARE(f.find<QComboBox>("URLs")->itemText(0), QString::fromLatin1(address));
    }
}

void SystemAndLaunchersTest::webMailButtonWithEmptyHintDoesNothing()
{
    // The callback empties the address in the settings, which is where the button's hint comes
    // from.
    Fixture f([](Fixture &f) { f.settings.gmailUrl.clear(); });
    const QStringList before = f.engine.navigations;
    QTest::mouseClick(f.find<QToolButton>("SpeedButton6"), Qt::LeftButton);
    QCOMPARE(f.engine.navigations, before);
}

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file, so its
// meta-object code has to be compiled here.
VANTREEL_TEST_MAIN(SystemAndLaunchersTest)
#include "test_system_and_launchers.moc"
