#include "reading/ReaderView.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// The reader page as built, before any engine sees it: what comes from the
// page is escaped or checked, the policy comes first, the theme shows.
namespace {

Article hostileArticle()
{
    Article article;
    article.title = QStringLiteral("</title><script>alert(1)</script>");
    article.byline = QStringLiteral("<img src=x onerror=alert(2)>");
    article.siteName = QStringLiteral("\"><b>site</b>");
    article.language = QStringLiteral("en\" onload=\"alert(3)");
    article.direction = QStringLiteral("rtl\" x=\"");
    article.text = QStringLiteral("First line <script>alert(4)</script>\nSecond & last line.");
    article.pageUrl = QUrl(QStringLiteral("https://example.org/a"));
    return article;
}

TEST(ReaderPage, PageTextIsEscapedAndChecked)
{
    const QString page = ReaderView::BuildReaderPage(hostileArticle());
    EXPECT_FALSE(page.contains(QLatin1String("<script"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<img"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QLatin1String("<b>site"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>")));
    // A language or direction that is not one is left out.
    EXPECT_TRUE(page.contains(QLatin1String("<html lang=\"\" dir=\"auto\">"))) << page.toStdString();
    // No article HTML: the text, a paragraph a line.
    EXPECT_TRUE(page.contains(QLatin1String("<p>First line &lt;script&gt;alert(4)&lt;/script&gt;</p>")));
    EXPECT_TRUE(page.contains(QLatin1String("<p>Second &amp; last line.</p>")));
}

TEST(ReaderPage, PolicyComesFirstAndForbidsScripts)
{
    Article article = hostileArticle();
    article.contentHtml = QStringLiteral("<p>Cleaned %1 content</p>");
    const QString page = ReaderView::BuildReaderPage(article);
    const qsizetype head = page.indexOf(QLatin1String("<head>"));
    const qsizetype policy = page.indexOf(QLatin1String("<meta http-equiv=\"Content-Security-Policy\""));
    ASSERT_GE(head, 0);
    EXPECT_EQ(policy, head + 7) << "the policy is the head's first element";
    EXPECT_TRUE(page.contains(QStringLiteral("content=\"%1\"").arg(QLatin1String(ReaderView::Policy))));
    const QString policyText = QLatin1String(ReaderView::Policy);
    EXPECT_TRUE(policyText.startsWith(QLatin1String("default-src 'none';")));
    EXPECT_FALSE(policyText.contains(QLatin1String("script-src")));
    // The article's HTML goes in as it is, placeholders and all.
    EXPECT_TRUE(page.contains(QLatin1String("<p>Cleaned %1 content</p>")));
    EXPECT_FALSE(page.contains(QLatin1String("First line")));
}

TEST(ReaderPage, ThemeAndLanguage)
{
    Article article;
    article.title = QStringLiteral("T");
    article.language = QStringLiteral("pt-BR");
    article.direction = QStringLiteral("rtl");
    article.text = QStringLiteral("Ol\u00e1.");
    EXPECT_TRUE(
        ReaderView::BuildReaderPage(article, ReaderTheme::Dark).contains(QLatin1String("<body class=\"dark\">")));
    const QString light = ReaderView::BuildReaderPage(article);
    EXPECT_TRUE(light.contains(QLatin1String("<body class=\"light\">")));
    EXPECT_TRUE(light.contains(QLatin1String("<html lang=\"pt-BR\" dir=\"rtl\">")));
    // Our own style sheet is in the page, not fetched.
    EXPECT_TRUE(light.contains(QLatin1String("body.dark {")));
    // Without a title, the site's host names the page.
    article.title.clear();
    article.pageUrl = QUrl(QStringLiteral("https://news.example/x"));
    EXPECT_TRUE(ReaderView::BuildReaderPage(article).contains(QLatin1String("<h1>news.example</h1>")));
}

} // namespace
