/*
 * Turns a page's selection or article into sentences, hands them to the controller and marks the
 * current one on the page. start() asks the page for its selection, then for its article if
 * needed, and read() takes whichever came. These answers arrive later, so each carries the
 * m_request number of its reading, and start(), stop() and leavePage() raise that number to make
 * older answers void.
 */
#include "reading/ReadAloud.h"

#include "engine/HtmlEngine.h"

#include "reading/ArticleExtractor.h"
#include "reading/PageScripts.h"
#include "reading/SentenceSplitter.h"

#include <QJsonObject>

namespace {

// Cut inside the page, so a huge selection is not carried over whole.
const QString SelectionScript = QStringLiteral(
    "(function () {"
    "  const selection = window.getSelection();"
    "  const root = document.documentElement;"
    "  return { text: selection ? selection.toString().slice(0, %1) : '', language: (root && root.lang) || '' };"
    "})()");

} // namespace

ReadAloud::ReadAloud(ReadingVoice &voice, QObject *parent)
    : QObject(parent)
    , m_voice(voice)
    , m_controller(voice,
          {[this](int index) {
               // The page is marked before listeners hear of the sentence.
               mark(index);
               emit sentenceChanged(index);
           },
              [this](ReadingState state) {
                  // Emptied before the signal, so a listener that asks for sentences() on Idle
                  // finds none.
                  if (state == ReadingState::Idle)
                      m_sentences.clear();
                  emit stateChanged(state);
              },
              [this](const QString &message) { emit failed(message); }})
{ }

ReadAloud::~ReadAloud()
{
    leavePage();
}

void ReadAloud::setPage(HtmlEngine *page)
{
    if (page == m_page)
        return;
    // Done while m_page is still the old page, so a mark cleared on the way out is cleared there.
    leavePage();
    // Otherwise a navigation in the old page would stop a reading of the new one.
    for (const QMetaObject::Connection &connection : std::as_const(m_pageConnections))
        disconnect(connection);
    m_pageConnections.clear();
    m_page = page;
    if (!page)
        return;
    // The page on screen changed its address, or a load of another began.
    m_pageConnections << connect(page, &HtmlEngine::NavigateComplete2, this, &ReadAloud::leavePage)
                      << connect(page, &HtmlEngine::DownloadBegin, this, &ReadAloud::leavePage)
                      << connect(page, &QObject::destroyed, this, [this] {
                             // Set to null first, so that mark() returns early instead of running
                             // a script in a page being destroyed.
                             m_page = nullptr;
                             leavePage();
                         });
}

bool ReadAloud::isReading(const HtmlEngine *engine) const
{
    return state() != ReadingState::Idle && m_page == engine;
}

void ReadAloud::leavePage()
{
    ++m_request;
    m_controller.navigatedAway();
}

void ReadAloud::start()
{
    stop();
    if (!m_page)
        return;
    const quint64 request = ++m_request;
    const QString selectionScript = SelectionScript.arg(ArticleExtractor::TextLimit + 10'000);
    PageScripts::Run(*m_page, selectionScript, this, [this, request](const QVariant &result) {
        // The reading may have been stopped or replaced, or the page closed, while the script ran.
        if (request != m_request || !m_page)
            return;
        const QVariantMap selection = result.toMap();
        const QString language = selection.value(QStringLiteral("language")).toString();
        const QString text = selection.value(QStringLiteral("text")).toString();
        m_voice.prepare(language.isEmpty() ? QStringLiteral("en") : language);
        if (!text.trimmed().isEmpty()) {
            read(SentenceSplitter(language).capAtSentenceEnd(text, ArticleExtractor::TextLimit), language, true);
            return;
        }
        // A second wait for the page, so the number is tested again in the answer.
        ArticleExtractor::Extract(*m_page, this, [this, request](const Article &article) {
            if (request == m_request)
                read(article.text, article.language, false);
        });
    });
}

void ReadAloud::read(const QString &text, const QString &language, bool fromSelection)
{
    QStringList sentences;
    for (const Sentence &sentence : SentenceSplitter(language).split(text))
        sentences << sentence.text;
    if (sentences.isEmpty() || !m_page) {
        emit nothingToRead();
        return;
    }
    // Sent before the controller starts, because the first sentence it reports makes mark() use
    // this script.
    PageScripts::Run(*m_page,
        PageScripts::Source(QStringLiteral("highlight.js"))
            + PageScripts::Call(QStringLiteral("vantreelReading.prepare"),
                QJsonObject{{QStringLiteral("fromSelection"), fromSelection}}),
        this, [](const QVariant &) {});
    // Must be set before start(), as mark() looks up the sentence's text here by index.
    m_sentences = sentences;
    m_controller.start(std::move(sentences), language.isEmpty() ? QStringLiteral("en") : language);
}

void ReadAloud::mark(int index)
{
    if (!m_page)
        return;
    const quint64 request = m_request;
    // A negative index takes the mark away. The source goes along each time, so the call does not
    // rely on an earlier run having defined its functions.
    const QString script = index < 0
        ? PageScripts::Source(QStringLiteral("highlight.js")) + QStringLiteral("\nvantreelReading.clear();\n")
        : PageScripts::Source(QStringLiteral("highlight.js"))
            + PageScripts::Call(QStringLiteral("vantreelReading.show"),
                QJsonObject{{QStringLiteral("text"), m_sentences.value(index)}});
    PageScripts::Run(*m_page, script, this, [this, index, request](const QVariant &found) {
        if (index >= 0 && request == m_request)
            emit sentenceMarked(index, found.toBool());
    });
}

void ReadAloud::pause()
{
    m_controller.pause();
}

void ReadAloud::resume()
{
    m_controller.resume();
}

void ReadAloud::pauseOrResume()
{
    if (m_controller.state() == ReadingState::Paused)
        m_controller.resume();
    else
        m_controller.pause();
}

void ReadAloud::stop()
{
    // Also ends a reading still waiting for the page's text, which the controller does not know of
    // yet.
    ++m_request;
    m_controller.stop();
}

void ReadAloud::setRate(int wordsPerMinute)
{
    m_voice.setRate(std::clamp(wordsPerMinute, ReadingVoice::MinimumRate, ReadingVoice::MaximumRate));
}
