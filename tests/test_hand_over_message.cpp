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
