/*
 * Turns the article found in a page into a complete HTML document and shows it in the same engine.
 * show() waits for the extraction, then builds the page with the theme of the current palette. The
 * article's fields come from the web, so BuildReaderPage() checks or escapes each one it uses
 * except contentHtml, which goes in as markup.
 */
#include "reading/ReaderView.h"

#include "engine/HtmlEngine.h"
#include "engine/OwnPages.h"
#include "reading/ArticleExtractor.h"
#include "reading/PageScripts.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>

ReaderTheme ReaderView::ThemeFor(const QPalette &palette)
{
    // Lightness runs from 0 to 255: a window colour of 127 gives the dark theme, 128 the light
    // one.
    return palette.color(QPalette::Window).lightness() < 128 ? ReaderTheme::Dark : ReaderTheme::Light;
}

QString ReaderView::BuildReaderPage(const Article &article, ReaderTheme theme)
{
    // The tag goes into an attribute unescaped, so only letters, digits and hyphens in the right
    // places pass: "en-GB" is kept, "en_GB" becomes empty.
    static const QRegularExpression languageTag(QStringLiteral("^[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*$"));
    const QString language = languageTag.match(article.language).hasMatch() ? article.language : QString();
    // Also unescaped in the page, hence the fixed choice of three values.
    const QString direction = article.direction == QLatin1String("rtl") || article.direction == QLatin1String("ltr")
        ? article.direction
        : QStringLiteral("auto");
    const QString title = article.title.isEmpty() ? article.pageUrl.host() : article.title;

    // Inserted without escaping, so callers must pass HTML that has already been sanitised.
    QString body = article.contentHtml;
    if (body.isEmpty()) {
        // No article HTML: the text, a paragraph a line.
        for (const QString &line : article.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            body += QStringLiteral("<p>%1</p>\n").arg(line.toHtmlEscaped());
    }
    QString header = QStringLiteral("<h1>%1</h1>\n").arg(title.toHtmlEscaped());
    if (!article.byline.isEmpty())
        header += QStringLiteral("<p class=\"byline\">%1</p>\n").arg(article.byline.toHtmlEscaped());
    if (!article.siteName.isEmpty())
        header += QStringLiteral("<p class=\"site\">%1</p>\n").arg(article.siteName.toHtmlEscaped());

    // The policy comes first, before anything it governs.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\" dir=\"%2\">\n<head>\n"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"%3\">\n"
                          "<meta charset=\"utf-8\">\n<meta name=\"referrer\" content=\"no-referrer\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width\">\n"
                          "<title>%4</title>\n<style>\n%5</style>\n</head>\n"
                          "<body class=\"%6\">\n<article>\n<header>\n%7</header>\n<div class=\"content\">\n%8\n"
                          "</div>\n</article>\n</body>\n</html>\n")
        .arg(language, direction, QLatin1String(Policy), title.toHtmlEscaped(),
            PageScripts::Source(QStringLiteral("reader.css")),
            theme == ReaderTheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"), header, body);
}

ReaderView::ReaderView(QObject *parent)
    : QObject(parent)
{ }

bool ReaderView::isReaderPage(const QUrl &url)
{
    return OwnPages::isOwnPage(url);
}

void ReaderView::show(HtmlEngine &engine)
{
    // The engine can be closed before the answer comes, which the guarded pointer shows; the view
    // as context covers its own end.
    ArticleExtractor::Extract(engine, this, [this, target = QPointer<HtmlEngine>(&engine)](const Article &article) {
        if (!target)
            return;
        // Either part is enough: an article whose HTML was dropped for its size is still shown
        // from its text.
        if (article.text.trimmed().isEmpty() && article.contentHtml.isEmpty()) {
            emit nothingToShow();
            return;
        }
        const QString html = BuildReaderPage(article, ThemeFor(QGuiApplication::palette()));
        emit shown(target->showOwnPage(html));
    });
}
