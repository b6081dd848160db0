#include "common/DisplayText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

TEST(DisplayText, AddressesAreShownAsTheyCannotDeceive)
{
    struct Case {
        const char *reported; // UTF-8
        const char *shown;
    };
    const Case cases[] = {
        // Hosts: Unicode when of one script and not a lookalike of a Latin name.
        {"http://xn--mnchen-3ya.de/", "http://münchen.de/"},
        {"http://xn--caf-dma.fr/menu", "http://café.fr/menu"},
        {"https://xn--wgv71a119e.jp/", "https://日本語.jp/"},
        {"http://xn--80ak6aa92e.com/", "http://xn--80ak6aa92e.com/"}, // Cyrillic letters that read "apple"
        {"http://xn--l-7sbq6ba.org/", "http://xn--l-7sbq6ba.org/"}, // Cyrillic with a Latin l
        {"http://\xd0\xb0\xd1\x80\xd1\x80l\xd0\xb5.org/", "http://xn--l-7sbq6ba.org/"}, // the same, reported in Unicode
        {"http://www.xn--l-7sbq6ba.org:8080/x", "http://www.xn--l-7sbq6ba.org:8080/x"},
        {"http://xn--mnchen-3ya.xn--l-7sbq6ba.org/", "http://münchen.xn--l-7sbq6ba.org/"}, // label by label
        {"http://xn--pypal-4ve.com/", "http://xn--pypal-4ve.com/"}, // Latin with a Cyrillic a
        {"http://xn--broken-.com/", "http://xn--broken-.com/"}, // not decodable
        // Bidirectional and invisible characters, raw or encoded, are shown encoded.
        {"http://example.com/\xe2\x80\xae"
         "fdp.exe",
            "http://example.com/%E2%80%AEfdp.exe"},
        {"http://example.com/%E2%80%AEfdp.exe", "http://example.com/%E2%80%AEfdp.exe"},
        {"http://example.com/a%E2%80%8Bb?q=%E2%81%A6x%E2%81%A9#%D8%9C",
            "http://example.com/a%E2%80%8Bb?q=%E2%81%A6x%E2%81%A9#%D8%9C"},
        {"http://example.com/%EF%BB%BF%E2%80%8E%E2%80%8F%E2%80%AA%E2%80%AD",
            "http://example.com/%EF%BB%BF%E2%80%8E%E2%80%8F%E2%80%AA%E2%80%AD"},
        {"http://example.com/%E3%85%A4%C2%A0%E2%80%A8", "http://example.com/%E3%85%A4%C2%A0%E2%80%A8"},
        {"http://example.com/caf%C3%A9%20menu", "http://example.com/café menu"},
        {"http://example.com/%D9%85%D8%B1%D8%AD%D8%A8%D8%A7", "http://example.com/مرحبا"},
        // A password never shows; a user name does.
        {"http://user:secret@example.com/", "http://user@example.com/"},
        {"ftp://:secret@example.com/", "ftp://example.com/"},
        {"http://user@example.com/", "http://user@example.com/"},
        // Everything else as it was.
        {"http://[::1]:8080/slow?account/login", "http://[::1]:8080/slow?account/login"},
        {"https://example.com:8443/p?q=1#top", "https://example.com:8443/p?q=1#top"},
        {"http://example.com", "http://example.com"},
        {"file:///tmp/a%20b.html", "file:///tmp/a b.html"},
        {"about:blank", "about:blank"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        // Text that is no address: only its characters are encoded.
        {"not an \xe2\x80\xae address", "not an %E2%80%AE address"},
        {"", ""},
    };
    for (const Case &c : cases) {
        const QString reported = QString::fromUtf8(c.reported);
        EXPECT_EQ(DisplayText::address(reported).toStdString(), c.shown) << c.reported;
        if (QUrl(reported).isValid()) {
            EXPECT_EQ(DisplayText::address(QUrl(reported)), DisplayText::address(reported)) << c.reported;
        }
    }
}

TEST(DisplayText, TitlesAreOneLineThatTurnsNothingAround)
{
    struct Case {
        const char *sent; // UTF-8
        const char *shown;
    };
    const Case cases[] = {
        // An override, with or without its closing mark, is gone; so are
        // embeddings and isolates, which could reach the text shown after.
        {"Inbox\u202Elmth.nigol/moc.knab//:sptth", "Inboxlmth.nigol/moc.knab//:sptth"},
        {"a\u202Ab\u202Bc\u202Cd\u202De", "abcde"},
        {"\u2066x\u2067y\u2068z\u2069", "xyz"},
        {"\u202E\u202E\u202E", ""},
        // Line breaks, tabs, controls and other blank space make one space.
        {"  The \t Page\r\n", "The Page"},
        {"a\u2028b\u2029c\u00A0d\u3000e", "a b c d e"},
        {"bell\x07" "and\u0085next\x7F", "bell and next"},
        // Text in other scripts, marks and joiners stay as sent.
        {"\u05E9\u05DC\u05D5\u05DD 2024", "\u05E9\u05DC\u05D5\u05DD 2024"},
        {"\u0645\u0631\u062D\u0628\u0627\u200F!", "\u0645\u0631\u062D\u0628\u0627\u200F!"},
        {"\U0001F468\u200D\U0001F469 caf\u00E9 <b>&amp;</b>", "\U0001F468\u200D\U0001F469 caf\u00E9 <b>&amp;</b>"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayText::title(QString::fromUtf8(c.sent)).toStdString(), c.shown) << c.sent;

    // A lone half of a surrogate pair shows as the replacement character.
    EXPECT_EQ(DisplayText::title(QString(QChar(0xD800)) + QStringLiteral("x")), QStringLiteral("\uFFFDx"));
    // Cut after the characters are removed, never in the middle of a pair.
    const QString title(10'000'000, QChar(u'\u202E'));
    EXPECT_EQ(DisplayText::title(title + QStringLiteral("Inbox")), QStringLiteral("Inbox"));
    const QString huge = DisplayText::title(QStringLiteral("\U0001F600").repeated(5'000'000));
    EXPECT_EQ(huge.size(), DisplayText::MaxLength - 1);
    EXPECT_EQ(huge.back(), QChar(u'\u2026'));
}

TEST(DisplayText, LongTextIsCutWithAnEllipsis)
{
    const QString title(10'000'000, QLatin1Char('t'));
    const QString shown = DisplayText::shortened(title);
    EXPECT_EQ(shown.size(), DisplayText::MaxLength);
    EXPECT_EQ(shown.back(), QChar(u'\u2026'));
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));

    const QString fits(DisplayText::MaxLength, QLatin1Char('t'));
    EXPECT_EQ(DisplayText::shortened(fits), fits);
    EXPECT_EQ(DisplayText::shortened(QStringLiteral("abcdef"), 4), QStringLiteral("abc\u2026"));

    // A character outside the BMP is kept whole or left out, never halved.
    const QString emoji = QStringLiteral("ab\U0001F600cd");
    EXPECT_EQ(DisplayText::shortened(emoji, 4), QStringLiteral("ab\u2026"));
    EXPECT_EQ(DisplayText::shortened(emoji, 5), QStringLiteral("ab\U0001F600\u2026"));
}

TEST(DisplayText, LongAddressesAreCutAfterEncoding)
{
    const QString path(100'000, QLatin1Char('a'));
    const QString shown = DisplayText::address(QStringLiteral("http://example.com/") + path);
    EXPECT_EQ(shown.size(), DisplayText::MaxLength);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("http://example.com/aaa")));
    EXPECT_EQ(shown.back(), QChar(u'\u2026'));

    // Encoded characters count as the text they are shown as.
    QString bidi;
    for (int i = 0; i < 100'000; ++i)
        bidi += QChar(u'\u202E');
    const QString encoded = DisplayText::address(QStringLiteral("http://example.com/") + bidi);
    EXPECT_EQ(encoded.size(), DisplayText::MaxLength);
    EXPECT_FALSE(encoded.contains(QChar(u'\u202E')));

    // A host of many labels is cut as well, after its labels are decoded
    // (found by fuzzing: a host alone came out longer than MaxLength).
    const QString manyLabels = QStringLiteral("xn--mnchen-3ya.").repeated(400) + QStringLiteral("de");
    const QString host = DisplayText::host(manyLabels);
    EXPECT_EQ(host.size(), DisplayText::MaxLength);
    EXPECT_TRUE(host.startsWith(QStringLiteral("m\u00fcnchen.m\u00fcnchen.")));
    EXPECT_EQ(host.back(), QChar(u'\u2026'));
}

TEST(DisplayText, DeceptiveCharacters)
{
    for (const char32_t c : {U'\u202A', U'\u202B', U'\u202C', U'\u202D', U'\u202E', U'\u2066', U'\u2067', U'\u2068',
             U'\u2069', U'\u200B', U'\u200C', U'\u200D', U'\u200E', U'\u200F', U'\u061C', U'\uFEFF', U'\u00AD',
             U'\u2060', U'\u00A0', U'\u3000', U'\u2028', U'\u2029', U'\u3164', U'\u115F', U'\u0007', U'\u007F',
             U'\u0085', U'\U000E0041', U'\uFE0F'})
        EXPECT_TRUE(DisplayText::isDeceptive(c)) << std::hex << static_cast<unsigned>(c);
    for (const char32_t c : {U' ', U'a', U'\u00E9', U'\u0430', U'\u05D0', U'\u0645', U'\u65E5', U'\U0001F600'})
        EXPECT_FALSE(DisplayText::isDeceptive(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(DisplayText, ToolTipsShowTextNotMarkup)
{
    const QString hostile = QStringLiteral("<img src=file:///dev/zero> & <b>bold</b>");
    const QString tip = DisplayText::toolTip(hostile);
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;img src=file:///dev/zero&gt; &amp; &lt;b&gt;bold&lt;/b&gt;")));
    EXPECT_TRUE(Qt::mightBeRichText(tip)); // so that the escapes are read as such

    // Text that Qt shows as plain text anyway is left as it is.
    EXPECT_EQ(DisplayText::toolTip(QStringLiteral("Fish & chips")), QStringLiteral("Fish & chips"));
    EXPECT_EQ(DisplayText::toolTip(QString(100'000, QLatin1Char('x'))).size(), DisplayText::MaxLength);
}
