#pragma once

#include <QString>
#include <QUrl>

// A page's main text as found by ArticleExtractor. contentHtml is the
// article's HTML as DOMPurify left it (empty when the page had no article, or
// one too large to show); text is what is read aloud, one line per block,
// already cut to ArticleExtractor::TextLimit.
struct Article {
    QString title;
    QString byline;
    QString siteName;
    QString language; // the page's BCP 47 tag, as the page gave it
    QString direction; // "ltr", "rtl" or empty
    QString contentHtml;
    QString text;
    QUrl pageUrl;
    bool fromArticle = false; // false: the page's visible text
};
