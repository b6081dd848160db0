#include "session/SessionFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray file(const QByteArray &windows, const QByteArray &clean = "false",
    const QByteArray &head = R"("format": "vantreel-session", "version": 1)")
{
    return "{" + head + R"(, "clean": )" + clean + R"(, "windows": [)" + windows + "]}";
}

struct Case {
    const char *name;
    QByteArray bytes;
    std::optional<Session> expected;
};

TEST(SessionFile, ReadsWhatItCanAndRefusesTheRest)
{
    const QByteArray good = file(R"({"address": "https://example.org/a?b=1#c"}, {"address": "file:///tmp/x.html"})");
    const QString longAddress
        = QStringLiteral("http://h/") + QString(SessionLimits::MaxAddressLength, QLatin1Char('a'));
    const Case cases[] = {
        {"good", good, Session{{"https://example.org/a?b=1#c", "file:///tmp/x.html"}, false}},
        {"clean", file(R"({"address": "ftp://ftp.debian.org/"})", "true"), Session{{"ftp://ftp.debian.org/"}, true}},
        {"no windows", file(""), Session{{}, false}},
        {"truncated", good.left(good.size() / 2), std::nullopt},
        {"empty", "", std::nullopt},
        {"garbage", QByteArray("\x00\xff{[\"", 5), std::nullopt},
        {"json array", "[1, 2]", std::nullopt},
        {"foreign format", file("", "false", R"("format": "other-browser", "version": 1)"), std::nullopt},
        {"no format", file("", "false", R"("version": 1)"), std::nullopt},
        {"newer version", file("", "false", R"("format": "vantreel-session", "version": 2)"), std::nullopt},
        {"version as text", file("", "false", R"("format": "vantreel-session", "version": "1")"), std::nullopt},
        {"clean not a flag", file("", "\"yes\""), std::nullopt},
        {"hostile addresses dropped",
            file(R"x({"address": "javascript:alert(1)"}, {"address": "data:text/html,<b>x</b>"},)x"
                 R"x({"address": "vantreel-reader:x"}, {"address": "view-source:http://a/"}, {"address": "http://"},)x"
                 R"x({"address": "relative/path"}, {"address": ""}, {"address": 7}, {}, "http://bare/", 3,)x"
                 R"x({"address": "http://a b/"}, {"address": "http://ok.example/"})x"),
            Session{{"http://ok.example/"}, false}},
        {"address too long", file(R"({"address": ")" + longAddress.toUtf8() + R"("})"), Session{{}, false}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<Session> parsed = ParseSession(test.bytes);
        ASSERT_EQ(parsed.has_value(), test.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->addresses, test.expected->addresses)
                << parsed->addresses.join(' ').left(200).toStdString();
            EXPECT_EQ(parsed->clean, test.expected->clean);
        }
    }
}

TEST(SessionFile, CapsWindowsAndFileSize)
{
    QByteArray windows;
    for (int i = 0; i < 150; ++i)
        windows += (i ? "," : "") + QByteArray(R"({"address": "http://h/)") + QByteArray::number(i) + R"("})";
    const std::optional<Session> many = ParseSession(file(windows));
    ASSERT_TRUE(many);
    ASSERT_EQ(many->addresses.size(), SessionLimits::MaxWindows);
    EXPECT_EQ(many->addresses.last(), QStringLiteral("http://h/99"));

    const QByteArray padded = file(R"({"address": "http://h/"})") + QByteArray(SessionLimits::MaxFileSize, ' ');
    EXPECT_FALSE(ParseSession(padded));
}

TEST(SessionFile, WrittenFileReadsBackTheSame)
{
    const Session session{
        {"http://127.0.0.1:8080/a", "https://example.org/%E2%82%AC?q=x", "file:///home/a%20b.html"}, false};
    EXPECT_EQ(ParseSession(SerialiseSession(session)), session);
    // What reading would drop is not written in the first place.
    const Session hostile{{"javascript:alert(1)", "http://ok/"}, true};
    EXPECT_EQ(ParseSession(SerialiseSession(hostile)), (Session{{"http://ok/"}, true}));
}

TEST(SessionFile, QuestionCountsTheWindows)
{
    EXPECT_EQ(
        RestoreQuestionText(1), QStringLiteral("Vantreel did not close properly. Restore the window that was open?"));
    EXPECT_EQ(RestoreQuestionText(3),
        QStringLiteral("Vantreel did not close properly. Restore the 3 windows that were open?"));
}

} // namespace
