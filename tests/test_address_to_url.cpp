#include "TestUtil.h"

#include "engine/AddressToUrl.h"
#include "mainwindow/SearchEngine.h"

#include <gtest/gtest.h>

namespace {

// The texts people type into the address box, and the address each means.
// An empty expectation means no address at all.
TEST(AddressToUrl, TextsPeopleType)
{
    const struct {
        const char *typed;
        const char *meant;
    } cases[] = {
        {"example.com", "http://example.com"},
        {"localhost:8000", "http://localhost:8000"},
        {"localhost:8000/page?next=http://x.test/", "http://localhost:8000/page?next=http://x.test/"},
        {"127.0.0.1", "http://127.0.0.1"},
        {"[::1]:8080/a", "http://[::1]:8080/a"},
        {"/tmp/a b#1.html", "file:///tmp/a%20b%231.html"},
        {"file:///tmp/a b.html", "file:///tmp/a%20b.html"},
        {"//", "file:///"}, // found by fuzzing: was file:// with no path
        {"///tmp//a", "file:///tmp//a"},
        {"//host/share/a", "file:///host/share/a"}, // a local path, not a network share
        {"https://example.org/x?y=http://z/", "https://example.org/x?y=http://z/"},
        {"about:blank", "about:blank"},
        {"", "about:blank"},
        {"mailto:x@y", "mailto:x@y"},
        // A scheme's letters, and where a port ends.
        {"x-y+z.w:rest", "x-y+z.w:rest"},
        {"localhost:8000#top", "http://localhost:8000#top"},
        {"localhost:8000?q", "http://localhost:8000?q"},
        {"localhost:80abc", "localhost:80abc"},
        {"text with spaces", ""},
        {"http://[::1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QUrl url = AddressToUrl(QString::fromUtf8(c.typed));
        if (*c.meant == '\0') {
            EXPECT_FALSE(url.isValid()) << url.toString().toStdString();
        } else {
            ASSERT_TRUE(url.isValid());
            EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.meant));
        }
    }
}

// What the address box searches for and what it opens; what Ctrl+Enter
// makes of it.
TEST(AddressToUrl, AddressesAndWordsToSearchFor)
{
    const struct {
        const char *typed;
        bool address;
        const char *withCtrl; // after Ctrl+Enter; as typed when empty
    } cases[] = {
        {"python tutorial", false, ""},
        {"python", false, "www.python.com"},
        {"python/doc", true, "www.python.com/doc"}, // a name with a path: a host on the local network
        {"  python  ", false, "www.python.com"},
        {"what?", false, ""},
        {"example.com is nice", false, ""},
        {"2 + 2", false, ""},
        {"example.com", true, ""},
        {"example.com/a b", true, ""},
        {"localhost", true, ""},
        {"LOCALHOST:8000/x", true, ""},
        {"intranet:8080", true, ""},
        {"127.0.0.1", true, ""},
        {"[::1]:8080/a", true, ""},
        {"/tmp/a b#1.html", true, ""},
        {"//host/share/a", true, ""},
        {"http://[::1", true, ""}, // spelled out, though no address: the error box says so
        {"about:blank", true, ""},
        {"mailto:x@y", true, ""},
        {"localhost:80abc", true, ""},
        {"", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(NamesAnAddress(typed), c.address);
        EXPECT_EQ(WithWwwAndCom(typed), *c.withCtrl ? QString::fromUtf8(c.withCtrl) : typed);
    }
}

TEST(SearchEngine, TemplatesAndTheWordsPutIntoThem)
{
    const struct {
        const char *address;
        const char *words;
        const char *url; // empty: the template is refused
    } cases[] = {
        {"https://duckduckgo.com/?q=%s", "python tutorial", "https://duckduckgo.com/?q=python%20tutorial"},
        {"http://127.0.0.1:8000/s?q=%s&x=1", "C++ & Qt #1", "http://127.0.0.1:8000/s?q=C%2B%2B%20%26%20Qt%20%231&x=1"},
        {"https://e.example/%s", "100%s a/b", "https://e.example/100%25s%20a%2Fb"},
        {"https://e.example/?q=%s", "gr\xC3\xB6\xC3\x9F e", "https://e.example/?q=gr%C3%B6%C3%9F%20e"},
        {"https://e.example/?q=", "x", ""}, // no %s
        {"ftp://e.example/?q=%s", "x", ""},
        {"javascript:alert(%s)", "x", ""},
        {"file:///tmp/%s", "x", ""},
        {"https:///?q=%s", "x", ""}, // no host
        {"%s", "x", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(SearchEngine::problemWith(address).isEmpty(), *c.url != '\0');
        EXPECT_EQ(SearchEngine::searchUrl(address, QString::fromUtf8(c.words)).toString(QUrl::FullyEncoded),
            QString::fromUtf8(c.url));
    }
    for (const SearchEngine::Choice &choice : SearchEngine::choices())
        EXPECT_TRUE(SearchEngine::problemWith(choice.address).isEmpty()) << choice.name.toStdString();
}

} // namespace
