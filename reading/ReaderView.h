#pragma once

#include "reading/Article.h"

#include <QObject>
#include <QString>
#include <QUrl>

class HtmlEngine;
class QPalette;

enum class ReaderTheme { Light, Dark };

// The reader view: a page's article shown as a clean page of our own (title,
// byline, text, images; our style sheet, larger type, light or dark). It is
// one of the browser's own pages (OwnPages), which have an opaque origin of
// their own: they never see the site's cookies or storage. Its policy
// (Content-Security-Policy) forbids every script and lets nothing but images
// reach the network. Showing it is a navigation of the page, so the engine's
// Back returns to the article's page.
class ReaderView final : public QObject {
    Q_OBJECT

public:
    static constexpr auto Policy
        = "default-src 'none'; img-src http: https: data:; style-src 'unsafe-inline'; form-action 'none'; "
          "base-uri 'none'";

    // The reader page for article. Its contentHtml must be as ArticleExtractor
    // gives it (cleaned by DOMPurify); everything else is escaped here.
    static QString BuildReaderPage(const Article &article, ReaderTheme theme = ReaderTheme::Light);
    static ReaderTheme ThemeFor(const QPalette &palette);

    explicit ReaderView(QObject *parent = nullptr);

    // Finds the page's article and shows it in its place, in the theme of
    // the application's palette. shown() tells the reader page's address.
    void show(HtmlEngine &engine);
    static bool isReaderPage(const QUrl &url);

signals:
    void shown(const QUrl &readerUrl);
    // The page had no text to show.
    void nothingToShow();
};
