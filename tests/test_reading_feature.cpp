#include "TestApplication.h"
#include "WindowFixture.h"

#include "reading/ReaderView.h"

#include <QLabel>

// View, "Reader View" in the window: the page's article shown as the
// browser's own page in this window, or, on a page without one, a word in
// the status bar as Read Aloud gives.
class ReadingFeatureTest final : public QObject {
    Q_OBJECT

private slots:
    void readerViewShowsTheArticleOrSaysThereIsNone_data();
    void readerViewShowsTheArticleOrSaysThereIsNone();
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

VANTREEL_TEST_MAIN(ReadingFeatureTest)
#include "test_reading_feature.moc"
