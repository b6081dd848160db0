#include "TestApplication.h"

#include "mainwindow/CloseAsker.h"

#include <QSignalSpy>
#include <QTest>

// The page's say before its window closes: event sequences, with a stand-in
// for the engine that counts how often the page was asked.
class CloseAskerTest final : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void aPageThatNeverAnswersLetsTheWindowGo();
    void noTimeLimitWhileTheQuestionIsOnScreen();
};

void CloseAskerTest::sequences_data()
{
    // Steps: c = the window is asked to close (mayClose), a = the page agrees,
    // q = its leave question shows, l = "Leave", s = "Stay".
    // Result: what each c said (1 may close, 0 wait), then the page's asks,
    // closeNow and stayed counts.
    QTest::addColumn<bool>("pageToAsk");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("mayClose");
    QTest::addColumn<int>("asks");
    QTest::addColumn<int>("closeNow");
    QTest::addColumn<int>("stayed");
    QTest::newRow("no page to ask") << false << "c" << "1" << 1 << 0 << 0;
    QTest::newRow("no handler: the page agrees") << true << "cac" << "01" << 1 << 1 << 0;
    QTest::newRow("close box again while asking asks once") << true << "ccac" << "001" << 1 << 1 << 0;
    QTest::newRow("question, Leave, then the page agrees") << true << "cqlac" << "01" << 1 << 1 << 0;
    QTest::newRow("question, Stay, closed later and left") << true << "cqscqlac" << "001" << 2 << 1 << 1;
    QTest::newRow("answers that come when not asking are not taken") << true << "aqslc" << "0" << 1 << 0 << 0;
}

void CloseAskerTest::sequences()
{
    QFETCH(bool, pageToAsk);
    QFETCH(QString, steps);
    QFETCH(QString, mayClose);
    QFETCH(int, asks);
    QFETCH(int, closeNow);
    QFETCH(int, stayed);
    int asked = 0;
    CloseAsker asker([&] {
        ++asked;
        return pageToAsk;
    });
    QSignalSpy closing(&asker, &CloseAsker::closeNow);
    QSignalSpy staying(&asker, &CloseAsker::stayed);
    QString said;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'c': said += asker.mayClose() ? u'1' : u'0'; break;
        case 'a': asker.pageAgreed(); break;
        case 'q': asker.questionShown(); break;
        case 'l': asker.questionAnswered(true); break;
        case 's': asker.questionAnswered(false); break;
        }
    }
    QCOMPARE(said, mayClose);
    QCOMPARE(asked, asks);
    QCOMPARE(closing.size(), closeNow);
    QCOMPARE(staying.size(), stayed);
}

void CloseAskerTest::aPageThatNeverAnswersLetsTheWindowGo()
{
    CloseAsker asker([] { return true; });
    QSignalSpy closing(&asker, &CloseAsker::closeNow);
    QVERIFY(!asker.mayClose());
    QVERIFY(closing.wait(CloseAsker::LimitMsecs + 2000));
    QVERIFY(asker.mayClose());
}

void CloseAskerTest::noTimeLimitWhileTheQuestionIsOnScreen()
{
    // The person may take their time; once they chose Leave the limit runs
    // again, should the engine's request to close not come.
    CloseAsker asker([] { return true; });
    QSignalSpy closing(&asker, &CloseAsker::closeNow);
    QVERIFY(!asker.mayClose());
    asker.questionShown();
    QTest::qWait(CloseAsker::LimitMsecs + 500);
    QCOMPARE(closing.size(), 0);
    asker.questionAnswered(true);
    QVERIFY(closing.wait(CloseAsker::LimitMsecs + 2000));
}

VANTREEL_TEST_MAIN(CloseAskerTest)
#include "test_close_asker.moc"
