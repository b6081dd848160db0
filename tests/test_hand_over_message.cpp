#include "app/HandOverMessage.h"

#include <gtest/gtest.h>

namespace {

// The addresses a second start sends arrive as they were sent, as one line.
TEST(HandOverMessage, AddressesArriveAsSent)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("http://127.0.0.1:8000/b.html")},
        {QStringLiteral("a.test"), QStringLiteral("/tmp/a b#1.html"), QStringLiteral("")},
        {QStringLiteral("line\nbreak \"quoted\" back\\slash"), QStringLiteral("caf\u00e9 \u202e \U0001F600")},
    };
    for (const QStringList &addresses : cases) {
        const QByteArray line = HandOverMessage::encode(addresses);
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(HandOverMessage::decode(line), addresses);
    }
}

// What a running browser makes of lines it did not send itself.
TEST(HandOverMessage, ReceivedLines)
{
    const struct {
        const char *line;
        std::optional<QStringList> addresses;
    } cases[] = {
        {"[\"a\",1,null,{\"b\":\"c\"},[\"d\"],\"e\"]\n", QStringList {QStringLiteral("a"), QStringLiteral("e")}},
        {"[]", QStringList {}},
        // Only the browser opens its own pages.
        {"[\"vantreel-reader:4f1c\",\"a\",\" Vantreel-Reader:x\"]", QStringList {QStringLiteral("a")}},
        // Only web addresses and files open from outside.
        {"[\"javascript:alert(document.domain)\",\"a\",\"data:text/html,<script>x()</script>\"]",
            QStringList {QStringLiteral("a")}},
        {"{\"addresses\":[\"a\"]}\n", std::nullopt},
        {"\"a\"\n", std::nullopt},
        {"[\"a\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(HandOverMessage::decode(QByteArray(c.line)), c.addresses);
    }
}

// The receiver judges each address again, by the command line's rule: what it
// refuses is left out and listed, whoever sent it.
TEST(HandOverMessage, OnlyWebAddressesAndFilesOpen)
{
    const struct {
        const char *address;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1:8000/a", true},
        {"HTTPS://A.TEST/x", true},
        {"a.test/b?c#d", true},
        {"localhost:8000/x", true},
        {"/tmp/a b#1.html", true},
        {"file:///etc/hosts", true},
        {"", true},
        {"about:blank", true},
        // Text that names no address: the window says so and loads nothing.
        {"http://[::1", true},
        {"javascript:alert(document.domain)", false},
        {" JavaScript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"vantreel-reader:x", false},
        {"VANTREEL-READER:4f1c", false},
        {"view-source:http://a.test/", false},
        {"about:gpu", false},
        {"chrome://settings", false},
        {"mailto:a@b.test", false},
        {"blob:http://a.test/1", false},
        {"filesystem:http://a.test/temporary/x", false},
        {"ftp://a.test/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        QStringList refused;
        const std::optional<QStringList> received
            = HandOverMessage::decode(HandOverMessage::encode({address}), &refused);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(*received, c.opens ? QStringList {address} : QStringList {});
        EXPECT_EQ(refused, c.opens ? QStringList {} : QStringList {address});
    }
}

// A line of refused addresses past the hundred is not a line on stderr each.
TEST(HandOverMessage, RefusedCountTowardsTheHundred)
{
    QByteArray line = "[";
    for (int i = 0; i < 5000; ++i)
        line += "\"data:,\",";
    line += "\"a.test\"]\n";
    QStringList refused;
    EXPECT_EQ(HandOverMessage::decode(line, &refused), QStringList {});
    EXPECT_EQ(refused.size(), HandOverMessage::MaxAddresses);
}

QStringList numbered(int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses << QStringLiteral("http://127.0.0.1/%1").arg(i);
    return addresses;
}

// One message opens at most 100 windows: the sender leaves the rest out and
// says so, and the receiver drops what a sender of another kind put past them.
TEST(HandOverMessage, AtMostAHundredAddresses)
{
    const struct {
        int sent;
        int arrived;
        const char *notice;
    } cases[] = {
        {99, 99, ""},
        {100, 100, ""},
        {101, 100, "vantreel: only the first 100 addresses are opened; 1 more were not"},
        {5000, 100, "vantreel: only the first 100 addresses are opened; 4900 more were not"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent);
        const QStringList sent = numbered(c.sent);
        EXPECT_EQ(HandOverMessage::decode(HandOverMessage::encode(sent)), sent.mid(0, c.arrived));
        EXPECT_EQ(HandOverMessage::leftOutNotice(sent.size()), QString::fromLatin1(c.notice));
    }

    // A line written by hand: 150 strings, non-strings among them not counted.
    QByteArray line = "[1,null";
    for (const QString &address : numbered(150))
        line += ",\"" + address.toUtf8() + "\",{}";
    line += "]\n";
    EXPECT_EQ(HandOverMessage::decode(line), numbered(100));
}

} // namespace
