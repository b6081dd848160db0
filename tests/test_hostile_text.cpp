#include "HostileImage.h"
#include "TestApplication.h"
#include "WindowFixture.h"

#include "about/About.h"
#include "common/DisplayText.h"
#include "pagetools/FindDialog.h"
#include "engine/PageProperties.h"
#include "pagetools/PagePropertiesDialog.h"
#include "pagetools/PageSourceWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

// Text from pages, settings and the system reaches our own widgets as text:
// markup in it is shown, never rendered, and no length of it changes the
// window. A FIFO as an image source shows the difference: rendered, the
// program would open it and hang.
class HostileTextTest final : public QObject {
    Q_OBJECT

private slots:
    void errorBoxShowsALinkTargetAsText();
    void pagePropertiesShowAHostileTitleAsText();
    void statusBarShowsAHostileAddressAsText();
    void aboutBoxShowsSettingsAndSystemTextAsText();
    void pageToolsShowAddressesAndSearchTextShortly();
};

void HostileTextTest::errorBoxShowsALinkTargetAsText()
{
    HostileImage image;
    const QString target = QStringLiteral("http://bad.test/") + image.markup();
    Fixture f;
    // The engine names the address it could not open, as the real one does.
    f.engine.failNavigateWith = QStringLiteral("\"%1\" is not a valid address").arg(target);
    f.engine.links = {target};
    f.find<QAction>("AlllinksonPage1")->trigger();
    auto *list = f.find<QListWidget>("ListBoxLinks");
    QTRY_COMPARE(list->count(), 1);
    list->setCurrentRow(0);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    QString text;
    Qt::TextFormat format = Qt::AutoText;
    ModalDriver errorBox(ActiveModal, [&](QMessageBox &box) {
        text = box.text();
        format = box.textFormat();
        box.accept();
    });
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY_ANSWERED(errorBox);
    QTRY_COMPARE(format, Qt::PlainText);
    QCOMPARE(text, QStringLiteral("\"%1\" is not a valid address.").arg(target));
    QVERIFY(!image.openForReading());
}

void HostileTextTest::pagePropertiesShowAHostileTitleAsText()
{
    HostileImage image;
    PagePropertiesDialog dialog;
    PageProperties properties;
    properties.title = image.markup() + QString(10'000'000, QLatin1Char('t'));
    properties.address = QUrl(QStringLiteral("http://user:secret@xn--l-7sbq6ba.org/%E2%80%AEfdp.exe"));
    dialog.setProperties(properties);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!image.openForReading());

    // Values are read-only text fields: markup shows as its characters.
    auto *title = dialog.findChild<QLineEdit *>(QStringLiteral("title"));
    QVERIFY(title);
    QVERIFY(title->text().startsWith(image.markup()));
    QCOMPARE(title->text().size(), DisplayText::MaxLength);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("address"))->text(),
        QStringLiteral("http://user@xn--l-7sbq6ba.org/%E2%80%AEfdp.exe"));
    // A long title scrolls inside its field instead of widening the dialog.
    QVERIFY(dialog.width() <= dialog.screen()->availableGeometry().width());
}

void HostileTextTest::statusBarShowsAHostileAddressAsText()
{
    HostileImage image;
    Fixture f;
    auto *status = f.find<QLabel>("StatusPanel");
    f.engine.reportAndCommit(image.markup());
    QCOMPARE(status->text(), image.markup());
    QCOMPARE(status->textFormat(), Qt::PlainText);
    status->repaint();
    QTest::qWait(50);
    QVERIFY(!image.openForReading());

    // The panel beside it takes system text as text too.
    for (const char *name : {"LabelConn", "LabelOnline"})
        QCOMPARE(f.find<QLabel>(name)->textFormat(), Qt::PlainText);
}

void HostileTextTest::aboutBoxShowsSettingsAndSystemTextAsText()
{
    HostileImage image;
    Fixture f([&image](Fixture &f) {
        f.settings.makerName = image.markup();
        f.settings.makerMail = image.markup() + QStringLiteral("@example.org");
        f.system.os.extra = image.markup();
    });
    QStringList texts;
    QList<Qt::TextFormat> formats;
    ModalDriver about(ActiveModal, [&](TAboutBox &box) {
        for (const char *name : {"Label1", "OS"}) {
            auto *label = box.findChild<QLabel *>(QString::fromLatin1(name));
            formats << label->textFormat();
            texts << label->text();
        }
        texts << box.findChild<QLabel *>(QStringLiteral("Label4"))->toolTip();
        box.accept();
    });
    f.find<QAction>("About1")->trigger();
    QVERIFY_ANSWERED(about);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
    QVERIFY(texts[0].contains(image.markup()));
    QVERIFY(texts[1].contains(image.markup()));
    QVERIFY(!texts[2].contains(QStringLiteral("<img")));
    QVERIFY(!image.openForReading());
}

void HostileTextTest::pageToolsShowAddressesAndSearchTextShortly()
{
    PageSourceWindow source(QUrl(QStringLiteral("http://xn--l-7sbq6ba.org/%E2%80%AEfdp.exe")), QStringLiteral("<p>"));
    QCOMPARE(source.windowTitle(), QStringLiteral("Source of http://xn--l-7sbq6ba.org/%E2%80%AEfdp.exe"));
    PageSourceWindow longSource(QUrl(QStringLiteral("http://long.test/") + QString(100'000, QLatin1Char('a'))), {});
    QVERIFY(longSource.windowTitle().size() <= DisplayText::MaxLength + 20);

    // A pasted search text of any length leaves the dialog its width.
    FindDialog find;
    find.show();
    QVERIFY(QTest::qWaitForWindowExposed(&find));
    const int width = find.width();
    find.showResult(QString(30'000, QLatin1Char('w')), false);
    QTest::qWait(20);
    QCOMPARE(find.width(), width);
}

VANTREEL_TEST_MAIN(HostileTextTest)
#include "test_hostile_text.moc"
