#include "TestApplication.h"
#include "WindowFixture.h"

#include "engine/EngineRequests.h"
#include "mainwindow/FullScreenNotice.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"
#include "reading/ReadingVoice.h"

#include <QAccessible>
#include <QLabel>
#include <QToolButton>

namespace {

// A voice that takes each sentence and never finishes it: the reading stays
// under way until it is paused or stopped.
class HeldReadingVoice final : public ReadingVoice {
public:
    void speak(std::uint64_t, const QString &, const QString &) override { }
    void pause() override { }
    void resume() override { }
    void stop() override { }
    void setRate(int) override { }
};

// The notifications the window shows now, as a screen reader reads them
// (tests/accessibility reads them the same way over AT-SPI): each one showing
// with the Notification role, by its accessible name. A screen reader speaks
// one as it appears.
QStringList shownNotifications(QWidget *window)
{
    QStringList names;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(widget);
        if (shown && shown->role() == QAccessible::Notification && !shown->state().invisible)
            names << shown->text(QAccessible::Name);
    }
    return names;
}

} // namespace

// View, "Reader View" in the window: the page's article shown as the
// browser's own page in this window, or, on a page without one, a word in
// the status bar as Read Aloud gives. Reading aloud and the page's full
// screen as a screen reader hears them.
class ReadingFeatureTest final : public QObject {
    Q_OBJECT

private slots:
    void readerViewShowsTheArticleOrSaysThereIsNone_data();
    void readerViewShowsTheArticleOrSaysThereIsNone();
    void readingIsAnnouncedAsItStartsPausesAndStops();
    void fullScreenIsAnnounced();
};

void ReadingFeatureTest::readerViewShowsTheArticleOrSaysThereIsNone_data()
{
    QTest::addColumn<QVariant>("extracted"); // what the page's extraction script gives
    QTest::addColumn<bool>("shown");
    QVariantMap article{{QStringLiteral("title"), QStringLiteral("Rivers")},
        {QStringLiteral("text"), QStringLiteral("Rivers run to the sea. They carry the rain back.")},
        {QStringLiteral("content"), QStringLiteral("<p>Rivers run to the sea. They carry the rain back.</p>")}};
    QTest::newRow("an article") << QVariant(article) << true;
    QTest::newRow("no article") << QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("Menu")}}) << false;
    QTest::newRow("the script gave nothing") << QVariant() << false;
}

void ReadingFeatureTest::readerViewShowsTheArticleOrSaysThereIsNone()
{
    QFETCH(QVariant, extracted);
    QFETCH(bool, shown);
    ReaderView reader;
    Fixture f([&reader](Fixture &w) { w.addServices = [&reader](MainServices &s) { s.readerView = &reader; }; });
    f.engine.documentLoaded = true;
    f.engine.scriptAnswer = [extracted](const QString &) { return extracted; };
    auto *status = f.find<QLabel>("StatusPanel");
    status->clear();

    f.find<QAction>("ReaderView1")->trigger();
    const QString none = QStringLiteral("There is no article on this page to show in Reader View.");
    if (shown) {
        QTRY_COMPARE(f.engine.ownPages.size(), 1);
        QVERIFY(f.engine.ownPages.first().contains(QStringLiteral("Rivers run to the sea.")));
        QVERIFY(status->text() != none);
    } else {
        QTRY_COMPARE(status->text(), none);
        QVERIFY(f.engine.ownPages.isEmpty());
    }
}

void ReadingFeatureTest::readingIsAnnouncedAsItStartsPausesAndStops()
{
    HeldReadingVoice voice;
    ReadAloud readAloud(voice);
    Fixture f(
        [&readAloud](Fixture &w) { w.addServices = [&readAloud](MainServices &s) { s.readAloud = &readAloud; }; });
    f.engine.documentLoaded = true;
    f.engine.scriptAnswer = [](const QString &) {
        return QVariantMap{{QStringLiteral("text"), QStringLiteral("Rivers run to the sea. They carry the rain back.")},
            {QStringLiteral("language"), QStringLiteral("en")}};
    };
    auto *pause = f.find<QToolButton>("PauseReadingButton");
    auto *stop = f.find<QToolButton>("StopReadingButton");
    QWidget *window = f.window.get();
    QVERIFY(shownNotifications(window).isEmpty());

    f.find<QAction>("ReadAloud1")->trigger();
    QTRY_COMPARE(shownNotifications(window), QStringList{QStringLiteral("Reading aloud")});
    // Buttons, framed, named for what they do.
    QVERIFY(pause->isVisible() && stop->isVisible());
    QVERIFY(!pause->autoRaise() && !stop->autoRaise());
    QCOMPARE(QAccessible::queryAccessibleInterface(pause)->role(), QAccessible::Button);
    QCOMPARE(QAccessible::queryAccessibleInterface(pause)->text(QAccessible::Name), QStringLiteral("Pause Reading"));
    QCOMPARE(QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name), QStringLiteral("Stop Reading"));

    QTest::mouseClick(pause, Qt::LeftButton);
    QTRY_COMPARE(shownNotifications(window), QStringList{QStringLiteral("Reading paused")});
    QCOMPARE(QAccessible::queryAccessibleInterface(pause)->text(QAccessible::Name), QStringLiteral("Resume Reading"));

    QTest::mouseClick(pause, Qt::LeftButton);
    QTRY_COMPARE(shownNotifications(window), QStringList{QStringLiteral("Reading resumed")});

    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_COMPARE(shownNotifications(window), QStringList{QStringLiteral("Reading stopped")});
    QVERIFY(!pause->isVisible() && !stop->isVisible());
}

void ReadingFeatureTest::fullScreenIsAnnounced()
{
    Fixture f;
    bool accepted = false;
    emit f.engine.FullScreenRequested(FullScreenChange(
        QUrl(QStringLiteral("https://video.example/watch")), true, [&accepted](bool yes) { accepted = yes; }));
    QVERIFY(accepted);
    const QString notice = QStringLiteral("video.example is now full screen. Press Esc to leave.");
    QTRY_COMPARE(shownNotifications(f.window.get()), QStringList{notice});
    QCOMPARE(f.window->findChild<FullScreenNotice *>()->text(), notice);
}

VANTREEL_TEST_MAIN(ReadingFeatureTest)
#include "test_reading_feature.moc"
