/*
 * Checks the format of the session file without opening a window. ParseSession turns bytes into a
 * Session or refuses them, SerialiseSession writes one, KeepableAddress shortens an address or
 * gives it up, and RestoreQuestionText words the question for the next start. Reading is strict
 * about the file as a whole, where a wrong format, version or clean flag yields no Session, but
 * tolerant inside it, where bad entries are dropped one by one. Round trips through writing and
 * reading show that both sides agree on what can be kept.
 */
#include "session/SessionFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a session file from raw JSON text. The arguments go in as they are, so a caller can pass
// a value of the wrong type or leave a key out of head; file("") gives a valid file with an empty
// window list.
QByteArray file(const QByteArray &windows, const QByteArray &clean = "false",
    const QByteArray &head = R"("format": "vantreel-session", "version": 1)")
{
    return "{" + head + R"(, "clean": )" + clean + R"(, "windows": [)" + windows + "]}";
}

// expected is nullopt where the whole file must be refused, which is not the same as a Session
// without addresses.
struct Case {
    const char *name;
    QByteArray bytes;
    std::optional<Session> expected;
};

TEST(SessionFile, ReadsWhatItCanAndRefusesTheRest)
{
    const QByteArray good = file(R"({"address": "https://example.org/a?b=1#c"}, {"address": "file:///tmp/x.html"})");
    // The prefix has nine characters, so the address is nine over the limit.
    const QString longAddress
        = QStringLiteral("http://h/") + QString(SessionLimits::MaxAddressLength, QLatin1Char('a'));
    // The garbage row states its length of 5 because its first byte is a zero, which would
    // otherwise end the string. Some rows use R"x( as the delimiter, since their text itself
    // contains a bracket followed by a quote. In the last row neither "Data" nor the entry with
    // both keys adds another name to the list.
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
        {"pages not kept are named by scheme",
            file(R"x({"unkept": "data"}, {"unkept": "vantreel-reader"}, {"unkept": "Data"}, {"unkept": "<b>x</b>"},)x"
                 R"x({"unkept": 7}, {"address": "http://ok.example/", "unkept": "data"})x"),
            Session{{"http://ok.example/"}, false, {"data", "vantreel-reader"}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<Session> parsed = ParseSession(test.bytes);
        // Ends the test if only one side holds a value, so that both can be read below.
        ASSERT_EQ(parsed.has_value(), test.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->addresses, test.expected->addresses)
                << parsed->addresses.join(' ').left(200).toStdString();
            EXPECT_EQ(parsed->clean, test.expected->clean);
            EXPECT_EQ(parsed->unkept, test.expected->unkept) << parsed->unkept.join(' ').toStdString();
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
    // The windows are numbered from 0 and keep their order, so h/99 at the end means that the
    // first 100 of the 150 were read.
    EXPECT_EQ(many->addresses.last(), QStringLiteral("http://h/99"));

    // Spaces after the object are valid JSON, so only the size can cause the refusal.
    const QByteArray padded = file(R"({"address": "http://h/"})") + QByteArray(SessionLimits::MaxFileSize, ' ');
    EXPECT_FALSE(ParseSession(padded));
}

TEST(SessionFile, WrittenFileReadsBackTheSame)
{
    const Session session{
        {"http://127.0.0.1:8080/a", "https://example.org/%E2%82%AC?q=x", "file:///home/a%20b.html"}, false};
    // An empty optional equals no Session, so this also fails if the written file is refused.
    EXPECT_EQ(ParseSession(SerialiseSession(session)), session);
    // What reading would drop is not written in the first place, only named.
    const Session hostile{{"javascript:alert(1)", "http://ok/"}, true};
    EXPECT_FALSE(SerialiseSession(hostile).contains("alert"));
    // Of the dropped address only the scheme comes back, as a name, and the clean flag is kept
    // beside it.
    EXPECT_EQ(ParseSession(SerialiseSession(hostile)), (Session{{"http://ok/"}, true, {"javascript"}}));
}

TEST(SessionFile, LongAddressesAreCutAtASafePlaceAndOthersNamed)
{
    const QString huge(2 * 1024 * 1024, QLatin1Char('x'));
    const QString segment(1000, QLatin1Char('p'));
    QString longPath = QStringLiteral("https://deep.example/");
    // The loop stops at the first segment that passes the limit, so the text before that segment
    // still fitted. That text, with its trailing slash, is what the two long path rows expect.
    while (longPath.size() <= SessionLimits::MaxAddressLength)
        longPath += segment + QLatin1Char('/');
    longPath += QStringLiteral("page.html");
    // An address is shortened from its end: first the fragment goes, then the query, then path
    // segments. A long query takes a short fragment with it, so /p?q=xxx...#f comes back as /p. An
    // empty kept means that the address is given up, either for its scheme or because its host
    // alone is too long.
    const struct {
        const char *name;
        QString address;
        QString kept;
    } cases[] = {
        {"short", "https://a.example/p?q=1#f", "https://a.example/p?q=1#f"},
        {"long fragment", "https://a.example/p?q=1#" + huge, "https://a.example/p?q=1"},
        {"long query", "https://a.example/p?q=" + huge + "#f", "https://a.example/p"},
        {"long path",  longPath, longPath.left(longPath.lastIndexOf(segment) )},
        {"long path, long query", longPath + "?" + huge, longPath.left(longPath.lastIndexOf(segment))},
        {"local file", "file:///etc/hostname", "file:///etc/hostname"},
        {"data page", "data:text/html," + huge, ""},
        {"short data page", "data:text/plain,hello", ""},
        {"no host to cut back to", "http://" + huge + ".example/", ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString kept = KeepableAddress(test.address);
        EXPECT_EQ(kept, test.kept) << kept.left(100).toStdString() << " ... " << kept.right(30).toStdString();
        EXPECT_LE(kept.size(), SessionLimits::MaxAddressLength);
    }
}

TEST(SessionFile, WindowsThatCannotBeKeptReadBackAsNamed)
{
    // As a crash found them: a page that made its address 2 MB long, a local
    // file, a data: page, a plain page, a blank window.
    const QString replaced = "http://127.0.0.1:8080/app?state=" + QString(2 * 1024 * 1024, QLatin1Char('s'));
    const Session open{{replaced, "file:///etc/hostname", "data:text/html,<p>hi</p>", "http://127.0.0.1:8080/plain",
                           "about:blank", ""},
        false};
    const std::optional<Session> read = ParseSession(SerialiseSession(open));
    ASSERT_TRUE(read);
    // Six windows go in and three addresses come back. The data: page is remembered by its scheme,
    // while about:blank and the empty address leave no trace, so the question speaks of 3 windows
    // and 1 other.
    EXPECT_EQ(read->addresses,
        (QStringList{"http://127.0.0.1:8080/app", "file:///etc/hostname", "http://127.0.0.1:8080/plain"}));
    EXPECT_EQ(read->unkept, QStringList{"data"});
    EXPECT_EQ(RestoreQuestionText(read->addresses.size(), read->unkept),
        QStringLiteral("Vantreel did not close properly. Restore the 3 windows that were open? 1 other window "
                       "showed a page that cannot be reopened (data: address)."));
}

TEST(SessionFile, QuestionCountsTheWindows)
{
    // The last row has three unkept pages but two schemes: the count takes in every entry, while
    // the brackets name each scheme once.
    const struct {
        qsizetype windows;
        QStringList unkept;
        QString text;
    } cases[] = {
        {1, {}, "Vantreel did not close properly. Restore the window that was open?"},
        {3, {}, "Vantreel did not close properly. Restore the 3 windows that were open?"},
        {1, {"data"},
            "Vantreel did not close properly. Restore the window that was open? 1 other window showed a page "
            "that cannot be reopened (data: address)."},
        {2, {"data", "vantreel-reader", "data"},
            "Vantreel did not close properly. Restore the 2 windows that were open? 3 other windows showed pages "
            "that cannot be reopened (data:, vantreel-reader: addresses)."},
    };
    for (const auto &test : cases)
        EXPECT_EQ(RestoreQuestionText(test.windows, test.unkept), test.text);
}

TEST(SessionFile, ARunTheSystemEndedReadsBackAsSuchAndIsNotCalledACrash)
{
    const QString page = "http://127.0.0.1:8080/plain";
    // The second row leaves out the fourth value, endedBySystem, and must read back as a run that
    // the system did not end.
    const struct {
        Session written;
        bool bySystem; // as read back
    } cases[] = {
        {{{page}, false, {}, true}, true},
        {{{page}, false}, false},
        // A clean end is clean, whoever asked for it.
        {{{page}, true, {}, true}, false},
    };
    for (const auto &test : cases) {
        const std::optional<Session> read = ParseSession(SerialiseSession(test.written));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->endedBySystem, test.bySystem);
        EXPECT_EQ(read->clean, test.written.clean);
        EXPECT_EQ(read->addresses, QStringList{page});
    }
    // An older program's file, and one with a word this one does not know, read as a crash.
    const auto ended = [](const char *value) {
        // value lands between two keys, so it has to bring its own comma, or be empty for a file
        // without the key.
        return ParseSession(QByteArray(R"({"format": "vantreel-session", "version": 1, "clean": false, )") + value
            + R"("windows": [{"address": "http://127.0.0.1:8080/plain"}]})");
    };
    for (const char *value : {"", R"("ended": "by the moon", )", R"("ended": true, )"}) {
        ASSERT_TRUE(ended(value)) << value;
        EXPECT_FALSE(ended(value)->endedBySystem) << value;
    }
    // The known words in the same place do set the mark, so the values above fail for what they
    // say and not for where they stand.
    EXPECT_TRUE(ended(R"("ended": "by the system", )")->endedBySystem);

    // The reason changes the first sentence and turns "Restore" into "Reopen"; the part about
    // pages that cannot be reopened stays the same.
    EXPECT_EQ(RestoreQuestionText(1, {}, RunEnd::BySystem),
        QStringLiteral("Vantreel was closed by the system. Reopen the window that was open?"));
    EXPECT_EQ(RestoreQuestionText(2, {"data"}, RunEnd::BySystem),
        QStringLiteral("Vantreel was closed by the system. Reopen the 2 windows that were open? 1 other window "
                       "showed a page that cannot be reopened (data: address)."));
}

} // namespace
