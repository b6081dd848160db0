#pragma once

#include "reading/Article.h"

#include <QVariant>

#include <functional>

class HtmlEngine;
class QObject;

// Finds a page's main text with Mozilla's Readability, run in the page's
// isolated world on a clone of the document; a page it cannot make sense of
// gives its visible text instead. Page text is outside input: it is cut to
// TextLimit at a sentence end and is only ever treated as data.
class ArticleExtractor final {
public:
    static constexpr qsizetype TextLimit = 200'000;
    // Pages with more elements go straight to their visible text:
    // Readability's time grows with them.
    static constexpr int ElementLimit = 30'000;
    static constexpr qsizetype HtmlLimit = 2'000'000;

    // done gets the page's article on the page's thread, unless context is
    // destroyed first.
    static void Extract(HtmlEngine &engine, QObject *context, std::function<void(Article)> done);

    // The script's answer as an Article, its text cut at a sentence end of
    // the page's language.
    static Article FromScriptResult(const QVariant &result, const QUrl &pageUrl);
};
