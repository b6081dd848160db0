/*
 * Opens the real message boxes of DownloadManager and answers them through ModalDriver, which
 * finds a box by its object name and acts on it. The driver has to be in place before the question
 * is asked, because askWithQuitBox() returns only once it has its answer. askWithAllowBox()
 * returns at once and answers later through a callback, so its tests wait for the answer.
 */
#include "TestApplication.h"

#include "ModalDriver.h"
#include "downloads/DownloadManager.h"

#include <QLabel>
#include <QMessageBox>

// The downloads' own questions as the person sees them: their words, and
// that Return or Escape gives the safe answer.
class DownloadQuestionsTest final : public QObject {
    Q_OBJECT

private slots:
    void allowQuestionDefaultsToDeny_data()
    {
        // For the last two rows the word is also the object name of the button to click.
        QTest::addColumn<QString>("act");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("Return") << QStringLiteral("return") << false;
        QTest::newRow("Escape") << QStringLiteral("escape") << false;
        QTest::newRow("Deny") << QStringLiteral("deny") << false;
        QTest::newRow("Allow") << QStringLiteral("allow") << true;
    }
    void allowQuestionDefaultsToDeny()
    {
        QFETCH(QString, act);
        QFETCH(bool, allowed);
        QWidget window;
        // Empty until the callback runs, so a missing answer cannot pass for a refusal.
        std::optional<bool> answer;
        QString text;
        ModalDriver box(QStringLiteral("allowDownloadsQuestion"), [&](QMessageBox &dialog) {
            // Copied now, as the box is gone by the time the text is compared.
            text = dialog.text();
            if (act == QStringLiteral("return"))
                PressKey(Qt::Key_Return)(dialog);
            else if (act == QStringLiteral("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton *>(act)->click();
        });
        // A page's host may hold characters that look like markup.
        DownloadManager::askWithAllowBox(
            &window, QStringLiteral("<b>example.com"), [&](bool allow) { answer = allow; });
        QVERIFY_ANSWERED(box);
        QVERIFY(WaitUntil([&] { return answer.has_value(); }, 10000));
        QCOMPARE(*answer, allowed);
        // Once: the box going away afterwards adds no second answer.
        answer.reset();
        QTest::qWait(50);
        QVERIFY(!answer.has_value());
        // The host stands in the text as it was given, neither cut nor escaped.
        QCOMPARE(text, QStringLiteral("Allow <b>example.com to download files?"));
    }

    void allowQuestionClosedWithItsWindowDenies()
    {
        auto window = std::make_unique<QWidget>();
        std::optional<bool> answer;
        DownloadManager::askWithAllowBox(
            window.get(), QStringLiteral("example.com"), [&](bool allow) { answer = allow; });
        // The call has come back with the question still open.
        QVERIFY(!answer.has_value());
        // Deleting the parent takes the box with it. The answer must come during the deletion,
        // since no event loop runs before the check.
        window.reset();
        QCOMPARE(answer, std::optional<bool>(false));
    }

    void quitQuestionDefaultsToNo()
    {
        // Each driver has a scope of its own, so it is gone before the next one looks for a box of
        // the same name.
        const QString quit = QStringLiteral("quitWithDownloadsQuestion");
        {
            ModalDriver box(quit, PressKey(Qt::Key_Return));
            QVERIFY(!DownloadManager::askWithQuitBox(nullptr, DownloadManager::quitQuestion(1)));
            QVERIFY_ANSWERED(box);
        }
        {
            ModalDriver box(quit, PressKey(Qt::Key_Escape));
            QVERIFY(!DownloadManager::askWithQuitBox(nullptr, DownloadManager::quitQuestion(1)));
            QVERIFY_ANSWERED(box);
        }
        // Without a yes that gets through, the two refusals above could pass with a box that
        // always says no.
        ModalDriver box(quit, ClickButton(QStringLiteral("yes")));
        QVERIFY(DownloadManager::askWithQuitBox(nullptr, DownloadManager::quitQuestion(3)));
        QVERIFY_ANSWERED(box);
    }
};

VANTREEL_TEST_MAIN(DownloadQuestionsTest)
#include "test_download_questions.moc"
