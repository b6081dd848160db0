#include "TestUtil.h"

#include "engine/AddressToUrl.h"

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

} // namespace
