/*
 * Builds one script out of the bundled sources, runs it in the page and turns the map it returns
 * into an Article. Extract() is asynchronous: the answer passes through FromScriptResult() before
 * done sees it. Limits are passed to the script and the HTML and text lengths are checked again
 * here.
 */
#include "reading/ArticleExtractor.h"

#include "engine/HtmlEngine.h"

#include "reading/PageScripts.h"
#include "reading/SentenceSplitter.h"

#include <QJsonObject>

namespace {

QString script()
{
    // The line breaks keep a line comment at the end of one source from swallowing the next.
    // maxText is 210,000, so text over the limit arrives with some to spare for the cut at a
    // sentence end.
    static const QString source = PageScripts::Source(QStringLiteral("Readability.js")) + QLatin1Char('\n')
        + PageScripts::Source(QStringLiteral("purify.js")) + QLatin1Char('\n')
        + PageScripts::Source(QStringLiteral("extract.js"))
        + PageScripts::Call(QStringLiteral("vantreelExtract"),
            QJsonObject{{QStringLiteral("maxText"), double(ArticleExtractor::TextLimit + 10'000)},
                {QStringLiteral("maxElements"), ArticleExtractor::ElementLimit},
                {QStringLiteral("maxHtml"), double(ArticleExtractor::HtmlLimit)}, {QStringLiteral("minArticle"), 200}});
    return source;
}

} // namespace

void ArticleExtractor::Extract(HtmlEngine &engine, QObject *context, std::function<void(Article)> done)
{
    PageScripts::Run(engine, script(), context,
        [url = engine.url(), done = std::move(done)](const QVariant &result) { done(FromScriptResult(result, url)); });
}

Article ArticleExtractor::FromScriptResult(const QVariant &result, const QUrl &pageUrl)
{
    // A result that is no map gives an empty map, hence an article with only its pageUrl set.
    const QVariantMap map = result.toMap();
    Article article;
    article.title = map.value(QStringLiteral("title")).toString().simplified();
    article.byline = map.value(QStringLiteral("byline")).toString().simplified();
    article.siteName = map.value(QStringLiteral("siteName")).toString().simplified();
    article.language = map.value(QStringLiteral("language")).toString().trimmed();
    const QString direction = map.value(QStringLiteral("direction")).toString().trimmed().toLower();
    if (direction == QLatin1String("ltr") || direction == QLatin1String("rtl"))
        article.direction = direction;
    article.fromArticle = map.value(QStringLiteral("fromArticle")).toBool();
    article.contentHtml = map.value(QStringLiteral("content")).toString();
    // Cleared whole, since cutting HTML could split a tag: 2,000,000 characters are kept,
    // 2,000,001 are not.
    if (article.contentHtml.size() > HtmlLimit)
        article.contentHtml.clear();
    const QString text = map.value(QStringLiteral("text")).toString();
    article.text = SentenceSplitter(article.language).capAtSentenceEnd(text, TextLimit);
    article.pageUrl = pageUrl;
    return article;
}
