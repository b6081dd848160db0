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

} // namespace
