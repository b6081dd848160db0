#include "TestApplication.h"

#include "engine/OwnPageHandler.h"
#include "engine/OwnPages.h"
#include "engine/WebEngineAdapter.h"
#include "reading/ArticleExtractor.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <vector>

// The page side of reading, through the engine's adapter: the main text
// Readability finds, the fallback and the cap, the reader view and Back, and
// Read Aloud's marks on a real page.
class ReadingPageTest final : public QObject {
    Q_OBJECT

private slots:
    void mainTextLeavesOutSidebarAndNavigation();
    void pageWithoutArticleGivesItsText();
    void hugePageIsCapped();
    void readerViewShowsTheArticleOnly();
    void readerPolicyStopsScriptsThatGetThrough();
    void webPageCannotOpenTheReader();
    void readAloudMarksEachSentence();
    void readAloudReadsTheSelection();

private:
    QWebEngineProfile m_profile; // off the record
};

namespace {

// A voice that hears sentences and answers only when the test says so.
class HeldVoice final : public ReadingVoice {
public:
    void speak(std::uint64_t token, const QString &sentence, const QString &) override
    {
        tokens.push_back(token);
        spoken << sentence;
    }
    void pause() override { }
    void resume() override { }
    void stop() override { ++stops; }
    void setRate(int) override { }
    void finishSentence() { m_answers.sentenceDone(tokens.back()); }

    QStringList spoken;
    std::vector<std::uint64_t> tokens;
    int stops = 0;
};

Article extract(HtmlEngine &engine)
{
    CallbackSpy<Article> article;
    QObject context;
    ArticleExtractor::Extract(engine, &context, article.ref());
    return article.waitForResult(30000);
}

bool setHtmlSync(QWebEnginePage &page, const QString &html)
{
    CallbackSpy<bool> finished;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, finished.ref());
    page.setHtml(html, QUrl(QStringLiteral("http://127.0.0.1:9/article.html")));
    const bool ok = finished.waitForResult(20000);
    QObject::disconnect(connection);
    return ok;
}

QVariant isolated(QWebEnginePage &page, const QString &script)
{
    CallbackSpy<QVariant> result;
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld, result.ref());
    return result.waitForResult();
}

QString paragraphs(int count)
{
    QString html;
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<p>Paragraph %1 tells of rivers and hills. It goes on for a while, as articles do, "
                               "with words enough to count as prose.</p>\n")
                    .arg(i + 1);
    return html;
}

} // namespace

void ReadingPageTest::mainTextLeavesOutSidebarAndNavigation()
{
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(loadSync(&page, QUrl::fromLocalFile(QStringLiteral(VANTREEL_TEST_DATA "/python-colorsys.html"))));
    const Article article = extract(engine);
    QVERIFY(article.fromArticle);
    QVERIFY2(article.title.contains(QStringLiteral("colorsys")), qPrintable(article.title));
    QVERIFY2(article.text.contains(QStringLiteral("defines bidirectional conversions of color values")),
        qPrintable(article.text.left(500)));
    QVERIFY(article.text.contains(QStringLiteral("colorsys.rgb_to_hsv")));
    for (const char *outside : {"Previous topic", "Next topic", "This Page", "Report a Bug", "Navigation"})
        QVERIFY2(!article.text.contains(QLatin1String(outside)), outside);
    QVERIFY(!article.contentHtml.isEmpty());
    QCOMPARE(article.language, QStringLiteral("en"));
}

void ReadingPageTest::pageWithoutArticleGivesItsText()
{
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(setHtmlSync(page,
        QStringLiteral("<html lang=\"de\"><body><ul><li><a href=\"/\">Start</a></li><li>Kontakt</li></ul>"
                       "<p>Kurz und gut.</p><script>var hidden = 'not text';</script></body></html>")));
    const Article article = extract(engine);
    QVERIFY(!article.fromArticle);
    QVERIFY(article.contentHtml.isEmpty());
    QCOMPARE(
        article.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"Start", "Kontakt", "Kurz und gut."}));
    QCOMPARE(article.language, QStringLiteral("de"));
}

void ReadingPageTest::hugePageIsCapped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><article>");
        const QByteArray block = paragraphs(100).toUtf8();
        while (file.size() < 10 * 1024 * 1024)
            file.write(block);
        file.write("</article></body></html>");
    }
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(loadSync(&page, QUrl::fromLocalFile(path), 60000));
    const Article article = extract(engine);
    QVERIFY2(article.text.size() <= ArticleExtractor::TextLimit, qPrintable(QString::number(article.text.size())));
    QVERIFY2(
        article.text.size() > ArticleExtractor::TextLimit - 1000, qPrintable(QString::number(article.text.size())));
    QVERIFY2(article.text.endsWith(QLatin1Char('.')), qPrintable(article.text.right(80)));
    QVERIFY(article.contentHtml.size() <= ArticleExtractor::HtmlLimit);
}

void ReadingPageTest::readerViewShowsTheArticleOnly()
{
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    const QString original = QStringLiteral(
        "<html lang=\"en\"><head><title>River news</title></head><body>"
        "<nav><a href=\"/\">Home</a> | <a href=\"/about\">About us</a></nav>"
        "<article><h1>River news</h1><p class=\"byline\">By Ann Writer</p>%1"
        "<script>document.documentElement.setAttribute('data-ran', 'script');</script>"
        "<p><img src=\"data:,\" onerror=\"document.documentElement.setAttribute('data-ran', 'onerror')\"></p>"
        "<p><a href=\"javascript:document.documentElement.setAttribute('data-ran','link')\" id=\"link\">more</a></p>"
        "</article></body></html>")
                                 .arg(paragraphs(8));
    QVERIFY(setHtmlSync(page, original));
    const QUrl originalUrl = page.url();
    // The original page runs its own scripts, as it should.
    QVERIFY(!isolated(page, QStringLiteral("document.documentElement.getAttribute('data-ran')")).isNull());

    ReaderView reader;
    QSignalSpy shown(&reader, &ReaderView::shown);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    QSignalSpy asked(&engine, &HtmlEngine::ExternalLinkRequested);
    QSignalSpy reported(&engine, &HtmlEngine::NavigateComplete2);
    reader.show(engine);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(shown.count(), 1);
    QVERIFY(ReaderView::isReaderPage(page.url()));
    // The browser's own page, shown in the window like any other: no
    // question about another program.
    QCOMPARE(asked.count(), 0);
    QTRY_VERIFY(!reported.isEmpty());
    QCOMPARE(reported.last().first().toUrl(), shown.first().first().toUrl());

    const QVariantMap seen = isolated(page,
        QStringLiteral("({ ran: document.documentElement.getAttribute('data-ran'),"
                       "   scripts: document.scripts.length,"
                       "   handlers: document.querySelectorAll('[onerror],[onclick]').length,"
                       "   jsLinks: document.querySelectorAll('a[href^=\"javascript:\"]').length,"
                       "   title: document.querySelector('h1').textContent,"
                       "   text: document.body.innerText,"
                       "   origin: self.origin,"
                       "   policy: document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content })"))
                                 .toMap();
    QVERIFY2(seen.value("ran").isNull(), qPrintable(seen.value("ran").toString()));
    QCOMPARE(seen.value("scripts").toInt(), 0);
    QCOMPARE(seen.value("handlers").toInt(), 0);
    QCOMPARE(seen.value("jsLinks").toInt(), 0);
    QCOMPARE(seen.value("title").toString(), QStringLiteral("River news"));
    QVERIFY(seen.value("text").toString().contains(QStringLiteral("Paragraph 8 tells of rivers")));
    QVERIFY(!seen.value("text").toString().contains(QStringLiteral("About us")));
    // An origin of its own: no cookies or storage of the site's.
    QCOMPARE(seen.value("origin").toString(), QStringLiteral("null"));
    QCOMPARE(seen.value("policy").toString(), QLatin1String(ReaderView::Policy));

    // Read Aloud works in the reader view, its marks included.
    HeldVoice voice;
    ReadAloud reading(voice);
    reading.setPage(&engine);
    QSignalSpy marked(&reading, &ReadAloud::sentenceMarked);
    reading.start();
    QTRY_VERIFY_WITH_TIMEOUT(!voice.spoken.isEmpty(), 20000);
    QVERIFY2(
        voice.spoken.first().contains(QStringLiteral("River news")) || voice.spoken.first().startsWith("Paragraph 1"),
        qPrintable(voice.spoken.first()));
    QTRY_COMPARE_WITH_TIMEOUT(marked.count(), 1, 10000);
    QCOMPARE(marked.first().at(1).toBool(), true);

    // Back returns to the page, and the reading stops.
    QVERIFY(page.history()->canGoBack());
    loaded.clear();
    page.triggerAction(QWebEnginePage::Back);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
    QCOMPARE(page.url(), originalUrl);
    QCOMPARE(reading.state(), ReadingState::Idle);
}

void ReadingPageTest::readerPolicyStopsScriptsThatGetThrough()
{
    // Were the cleaning to miss a script, the page's policy still forbids it.
    Article article;
    article.title = QStringLiteral("Uncleaned");
    article.contentHtml = QStringLiteral(
        "<p>Text.</p><script>document.documentElement.setAttribute('data-ran', 'script')</script>"
        "<img src=\"data:,\" onerror=\"document.documentElement.setAttribute('data-ran', 'onerror')\">");
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    const QUrl url = OwnPageHandler::For(m_profile).add(ReaderView::BuildReaderPage(article));
    QVERIFY(loadSync(&page, url));
    QTest::qWait(200);
    QCOMPARE(isolated(page, QStringLiteral("document.scripts.length")).toInt(), 1);
    QVERIFY(isolated(page, QStringLiteral("document.documentElement.getAttribute('data-ran')")).isNull());
}

void ReadingPageTest::webPageCannotOpenTheReader()
{
    Article article;
    article.title = QStringLiteral("Private");
    article.text = QStringLiteral("Only the program opens this.");
    const QUrl url = OwnPageHandler::For(m_profile).add(ReaderView::BuildReaderPage(article));
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(setHtmlSync(page, QStringLiteral("<p>A web page.</p>")));
    const QUrl webUrl = page.url();
    const QString target
        = QString::fromUtf8(QJsonDocument(QJsonArray{url.toString()}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    QTest::qWait(100);
    QSignalSpy asked(&engine, &HtmlEngine::ExternalLinkRequested);
    QSignalSpy reported(&engine, &HtmlEngine::BeforeNavigate2);
    // A script's navigation, and a link the page clicks itself.
    for (const QString &script : {QStringLiteral("location.href = %1; true"),
             QStringLiteral("const a = document.createElement('a'); a.href = %1; document.body.append(a); a.click(); "
                            "true")}) {
        evaluateJavaScriptSync(&page, script.arg(target));
        QTest::qWait(1000);
        // Refused without a word: no question, nothing reported, the web page stays.
        QCOMPARE(asked.count(), 0);
        QCOMPARE(reported.count(), 0);
        QCOMPARE(page.url(), webUrl);
        const QString shown = isolated(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
        QVERIFY2(!shown.contains(QStringLiteral("Only the program")), qPrintable(shown));
    }
}

void ReadingPageTest::readAloudMarksEachSentence()
{
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(setHtmlSync(page,
        QStringLiteral("<html lang=\"en\"><body><article><h1>Hills</h1>%1"
                       "<p id=\"split\">A sentence <b>split across</b> elements. And the last one.</p>"
                       "</article></body></html>")
            .arg(paragraphs(6))));
    HeldVoice voice;
    ReadAloud reading(voice);
    reading.setPage(&engine);
    QSignalSpy marked(&reading, &ReadAloud::sentenceMarked);
    reading.start();
    QTRY_VERIFY_WITH_TIMEOUT(!voice.spoken.isEmpty(), 20000);
    QCOMPARE(voice.spoken.first(), reading.sentences().first());
    QTRY_COMPARE_WITH_TIMEOUT(marked.count(), 1, 10000);
    QCOMPARE(marked.first().at(1).toBool(), true);
    const QString markScript = QStringLiteral(
        "Array.from(document.querySelectorAll('mark[data-vantreel-reading]')).map(m => m.textContent).join('')");
    QCOMPARE(isolated(page, markScript).toString(), voice.spoken.first());

    // On to the sentence split across elements.
    const int split = int(reading.sentences().indexOf(QStringLiteral("A sentence split across elements.")));
    QVERIFY(split > 0);
    while (voice.spoken.size() <= split)
        voice.finishSentence();
    QTRY_COMPARE_WITH_TIMEOUT(marked.count(), split + 1, 10000);
    QCOMPARE(marked.last().at(1).toBool(), true);
    QCOMPARE(isolated(page, markScript).toString(), QStringLiteral("A sentence split across elements."));
    // One mark for each text node: before, in and after the <b>.
    QCOMPARE(isolated(page, QStringLiteral("document.querySelectorAll('mark').length")).toInt(), 3);

    // Leaving the page stops the reading.
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<p>Elsewhere.</p>"));
    QTRY_COMPARE_WITH_TIMEOUT(reading.state(), ReadingState::Idle, 10000);
    QVERIFY(voice.stops >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
}

void ReadingPageTest::readAloudReadsTheSelection()
{
    WebEngineAdapter engine(&m_profile);
    QWebEnginePage &page = *engine.page();
    QVERIFY(setHtmlSync(page,
        QStringLiteral("<html lang=\"fr\"><body><article>%1<p id=\"chosen\">Bonjour tout le monde. Au revoir.</p>"
                       "</article></body></html>")
            .arg(paragraphs(3))));
    isolated(page, QStringLiteral("getSelection().selectAllChildren(document.getElementById('chosen')); true"));
    HeldVoice voice;
    ReadAloud reading(voice);
    reading.setPage(&engine);
    reading.start();
    QTRY_VERIFY_WITH_TIMEOUT(!voice.spoken.isEmpty(), 20000);
    const QStringList chosen{"Bonjour tout le monde.", "Au revoir."};
    QCOMPARE(reading.sentences(), chosen);
    voice.finishSentence();
    voice.finishSentence();
    QTRY_COMPARE_WITH_TIMEOUT(reading.state(), ReadingState::Idle, 10000);
    QCOMPARE(voice.spoken, chosen);
}

int main(int argc, char **argv)
{
    PrepareEngineEnvironment();
    OwnPages::RegisterScheme();
    Application app(argc, argv);
    ReadingPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_reading_page.moc"
