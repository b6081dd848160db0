#include "RealWindow.h"
#include "TestApplication.h"

#include "mainwindow/SearchEngine.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

// The address box with the real engine: words go to the search engine (here
// a loopback server standing in for one), addresses to their pages, and the
// keys to the page once the page asked for is there.
class AddressBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The choice of engine is kept in settings of this run's own.
        QVERIFY(m_settings.isValid());
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_settings.path());
    }

    void init()
    {
        m_search.requests.clear();
        QVERIFY(SearchEngine().choose(m_search.url(QStringLiteral("/search")).toString() + QStringLiteral("?q=%s")));
        w = std::make_unique<RealWindow>([](LoopbackServer &server) {
            server.page(QStringLiteral("/b"), "<html><head><title>b</title></head><body>b</body></html>");
            server.page(QStringLiteral("/signin"),
                "<html><head><title>sign in</title></head><body>"
                "<input id=user autofocus><input id=password type=password></body></html>");
        });
        QVERIFY(w->started);
    }

    void cleanup() { w.reset(); }

    void wordsGoToTheSearchEngine_data()
    {
        QTest::addColumn<QString>("typed"); // {server} is the page server's host and port
        QTest::addColumn<QString>("searched"); // the search server's request; empty: none
        QTest::addColumn<QString>("fetched"); // the page server's request; empty: none
        QTest::newRow("words") << "python tutorial" << "/search?q=python%20tutorial" << "";
        QTest::newRow("one word") << "python" << "/search?q=python" << "";
        QTest::newRow("signs") << "C++ & Qt #1 100%" << "/search?q=C%2B%2B%20%26%20Qt%20%231%20100%25" << "";
        QTest::newRow("not ASCII") << QString::fromUtf8("Gr\u00F6\u00DFe \u03BB") << "/search?q=Gr%C3%B6%C3%9Fe%20%CE%BB"
                                   << "";
        QTest::newRow("a host and words") << "{server} is down" << "/search?q=127.0.0.1%3A{port}%20is%20down" << "";
        QTest::newRow("host and port") << "{server}/b" << "" << "/b";
        QTest::newRow("scheme") << "http://{server}/b?q=a b" << "" << "/b?q=a%20b";
    }

    void wordsGoToTheSearchEngine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QFETCH(QString, fetched);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(w->server.url({}).port());
        const QString port = QString::number(w->server.url({}).port());
        const QRegularExpression notAnIcon(QStringLiteral("^(?!/favicon.ico)"));
        const qsizetype pagesBefore = w->server.requests.filter(notAnIcon).size();
        w->typeAndEnter(typed.replace(QLatin1String("{server}"), server));
        QCOMPARE(w->boxes, QStringList());
        if (searched.isEmpty()) {
            QCOMPARE(searches(), QStringList());
        } else {
            QTRY_COMPARE(searches(), QStringList{searched.replace(QLatin1String("{port}"), port)});
            QTRY_VERIFY(w->addressBox().startsWith(m_search.url(QStringLiteral("/search")).toString()));
        }
        if (fetched.isEmpty())
            QCOMPARE(w->server.requests.filter(notAnIcon).size(), pagesBefore);
        else
            QTRY_COMPARE(w->server.requests.filter(notAnIcon).value(pagesBefore), fetched);
    }

    void ctrlEnterCompletesWithWwwAndCom()
    {
        QSignalSpy reported(&w->engine, &HtmlEngine::BeforeNavigate2);
        QLineEdit *edit = w->urls()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("python"));
        QTest::keyClick(w->urls(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!reported.isEmpty());
        QCOMPARE(reported.first().first().toString(), QStringLiteral("http://www.python.com/"));
        QCOMPARE(searches(), QStringList());
    }

    void textThatIsNoAddressSaysSo()
    {
        w->typeAndEnter(QStringLiteral("http://[::1"));
        QCOMPARE(w->boxes, QStringList{QStringLiteral("\"http://[::1\" is not a valid address.")});
        QCOMPARE(searches(), QStringList());
    }

    void keysGoToThePageOnceItCommits()
    {
        // Enter in the box: the sign-in page's field takes the typing.
        EnterAddress(*w->urls(), w->server.url(QStringLiteral("/signin")).toString());
        QVERIFY(w->waitForLoad());
        QWidget *view = w->engine.view();
        QTRY_VERIFY(QApplication::focusWidget()
            && (QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget())));
        QTRY_COMPARE(evaluateJavaScriptSync(w->engine.page(), QStringLiteral("document.activeElement.id")).toString(),
            QStringLiteral("user"));
        // The engine drops keys until the page's first frame is on screen:
        // the first letter again until the field has it.
        const auto typedInPage = [&] {
            return evaluateJavaScriptSync(w->engine.page(), QStringLiteral("user.value")).toString();
        };
        QVERIFY(WaitUntil([&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
            return !typedInPage().isEmpty();
        }, 10000));
        const QString first = typedInPage();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lice"));
        QTRY_COMPARE(typedInPage(), first + QStringLiteral("lice"));
        QCOMPARE(w->addressBox(), w->server.url(QStringLiteral("/signin")).toString());

        // Typing in the box again before the page came: the box keeps the keys.
        EnterAddress(*w->urls(), w->server.url(QStringLiteral("/b")).toString());
        QTest::keyClicks(w->urls(), QStringLiteral("x"));
        QVERIFY(w->waitForLoad());
        QTest::qWait(200);
        QCOMPARE(QApplication::focusWidget(), w->urls());
        QTest::keyClicks(w->urls(), QStringLiteral("y"));
        QVERIFY(w->addressBox().endsWith(QStringLiteral("xy")));
    }

private:
    // The searches asked of the search server (the engine asks for icons too).
    QStringList searches() const
    {
        return m_search.requests.filter(QRegularExpression(QStringLiteral("^/search")));
    }

    QTemporaryDir m_settings;
    LoopbackServer m_search;
    std::unique_ptr<RealWindow> w;
};

VANTREEL_TEST_MAIN(AddressBoxTest)
#include "test_address_box.moc"
