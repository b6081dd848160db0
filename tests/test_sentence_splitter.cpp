/*
 * Feeds short texts in several languages to SentenceSplitter and compares the pieces with the
 * expected sentences, then tests its two kinds of limit. Each piece from split() carries its text
 * and its place in the source, and the two are held against each other. A splitter built with a
 * maximum length cuts longer sentences into pieces, while capAtSentenceEnd() shortens a whole page
 * to a given size. Each test builds its own splitter, so no state passes between them.
 */
#include "reading/SentenceSplitter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drops the offsets, so that a result can be compared with a plain list of strings.
QStringList texts(const std::vector<Sentence> &sentences)
{
    QStringList result;
    for (const Sentence &sentence : sentences)
        result << sentence.text;
    return result;
}

// Brackets make the borders visible when a comparison fails: two sentences print as [One fish.]
// [Two fish!], and an empty list as [].
std::string show(const QStringList &list)
{
    return ("[" + list.join(QStringLiteral("] [")) + "]").toStdString();
}

struct Case {
    const char *name;
    const char *language;
    QString text;
    QStringList sentences;
};

TEST(SentenceSplitter, Table)
{
    // In the row with Mr. Smith four full stops must be passed over before the fifth ends the
    // sentence. The Chinese and Japanese rows have no space after a stop, so white space cannot be
    // what marks the end there.
    const std::vector<Case> cases = {
        {"plain sentences", "en", "One fish. Two fish! Red fish? Blue fish.",
            {"One fish.", "Two fish!", "Red fish?", "Blue fish."}},
        {"titles and latin abbreviations", "en", "Mr. Smith met Dr. Jones at 5 p.m. on Friday. They spoke.",
            {"Mr. Smith met Dr. Jones at 5 p.m. on Friday.", "They spoke."}},
        {"e.g. keeps its sentence", "en", "Use a fruit, e.g. an apple. Then rest.",
            {"Use a fruit, e.g. an apple.", "Then rest."}},
        {"decimal numbers and versions", "en", "Pi is 3.14159 or so. Python 3.11.2 is out.",
            {"Pi is 3.14159 or so.", "Python 3.11.2 is out."}},
        {"closing quotes stay with their sentence", "en", "He said \u201cStop.\u201d Then he left. \"Why?\" she asked.",
            {"He said \u201cStop.\u201d", "Then he left.", "\"Why?\" she asked."}},
        {"a heading line without a full stop", "en", "Getting started\nInstall the program. Run it.",
            {"Getting started", "Install the program.", "Run it."}},
        {"white space and lone punctuation are no sentences", "en", "  \n\n * \u2014 \n Real words here.  \n",
            {"Real words here."}},
        {"empty text", "en", "", {}},
        {"German abbreviations", "de", "Das ist gut, sagt Dr. Weber. Siehe Nr. 5 bzw. Abs. Drei. Wir gehen.",
            {"Das ist gut, sagt Dr. Weber.", "Siehe Nr. 5 bzw. Abs. Drei.", "Wir gehen."}},
        {"Chinese full stops", "zh",
            "\u4eca\u5929\u5929\u6c14\u5f88\u597d\u3002\u6211\u4eec\u53bb\u516c\u56ed\u5427\uff01\u597d\u7684\u3002",
            {"\u4eca\u5929\u5929\u6c14\u5f88\u597d\u3002", "\u6211\u4eec\u53bb\u516c\u56ed\u5427\uff01",
                "\u597d\u7684\u3002"}},
        {"Japanese", "ja", "\u3053\u3093\u306b\u3061\u306f\u3002\u5143\u6c17\u3067\u3059\u304b\uff1f",
            {"\u3053\u3093\u306b\u3061\u306f\u3002", "\u5143\u6c17\u3067\u3059\u304b\uff1f"}},
        {"Hindi danda", "hi",
            "\u092f\u0939 \u090f\u0915 \u0935\u093e\u0915\u094d\u092f \u0939\u0948\u0964 \u092f\u0939 "
            "\u0926\u0942\u0938\u0930\u093e \u0939\u0948\u0964",
            {"\u092f\u0939 \u090f\u0915 \u0935\u093e\u0915\u094d\u092f \u0939\u0948\u0964",
                "\u092f\u0939 \u0926\u0942\u0938\u0930\u093e \u0939\u0948\u0964"}},
        {"Arabic question mark", "ar",
            "\u0643\u064a\u0641 \u062d\u0627\u0644\u0643\u061f \u0623\u0646\u0627 \u0628\u062e\u064a\u0631.",
            {"\u0643\u064a\u0641 \u062d\u0627\u0644\u0643\u061f", "\u0623\u0646\u0627 \u0628\u062e\u064a\u0631."}},
        {"Russian", "ru", "\u041f\u0440\u0438\u0432\u0435\u0442. \u041a\u0430\u043a \u0434\u0435\u043b\u0430?",
            {"\u041f\u0440\u0438\u0432\u0435\u0442.", "\u041a\u0430\u043a \u0434\u0435\u043b\u0430?"}},
        {"an unknown language tag reads with English rules", "not a tag!", "Mr. Smith came. He sat.",
            {"Mr. Smith came.", "He sat."}},
    };
    for (const Case &c : cases) {
        // The tag in the last row is not a valid language, yet the splitter must still be built
        // and keep "Mr. Smith came." in one piece.
        const SentenceSplitter splitter(QString::fromLatin1(c.language));
        const std::vector<Sentence> sentences = splitter.split(c.text);
        EXPECT_EQ(show(texts(sentences)), show(c.sentences)) << c.name;
        // Offsets name the sentence in the text.
        for (const Sentence &sentence : sentences)
            EXPECT_EQ(c.text.mid(sentence.start, sentence.length), sentence.text) << c.name;
    }
}

TEST(SentenceSplitter, LongSentenceIsCutAtWhiteSpace)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    text += QStringLiteral("end.");
    const SentenceSplitter splitter(QStringLiteral("en"), 100);
    // The text has 1494 characters: 60 for word0 to word9, 630 for the next ninety words, 800 for
    // the last hundred and 4 for "end.". At 100 to a piece that takes at least 15 pieces, so more
    // than 10 is a loose lower bound.
    const std::vector<Sentence> pieces = splitter.split(text);
    ASSERT_GT(pieces.size(), 10u);
    QStringList words;
    for (const Sentence &piece : pieces) {
        EXPECT_LE(piece.length, 100);
        EXPECT_FALSE(piece.text.startsWith(QLatin1Char(' ')) || piece.text.endsWith(QLatin1Char(' ')));
        // Collects the words of all pieces in order. A word cut in two would give two entries and
        // spoil the comparison after the loop.
        words += piece.text.split(QLatin1Char(' '));
    }
    // No word is lost or broken.
    EXPECT_EQ(words.join(QLatin1Char(' ')), text.trimmed());

    // One run of letters with no space: cut at the length, nothing lost.
    const QString solid(1000, QLatin1Char('x'));
    // 1000 letters at 100 a piece make exactly ten, and the last one must end at offset 1000.
    const std::vector<Sentence> solidPieces = splitter.split(solid);
    ASSERT_EQ(solidPieces.size(), 10u);
    EXPECT_EQ(solidPieces.back().start + solidPieces.back().length, 1000);
}

TEST(SentenceSplitter, CapCutsAtASentenceEnd)
{
    const SentenceSplitter splitter;
    const QString sentence = QStringLiteral("This is one sentence of the page. ");
    QString page;
    while (page.size() < 100'000)
        page += sentence;

    // One sentence takes 34 characters with its space. For a limit of 1000, 29 of them fill 986
    // and the cut falls after the full stop, at 985, because the thirtieth would end at 1019. A
    // limit of 1017 gives 985 again, just above the lower bound of 983.
    for (const qsizetype limit : {qsizetype(1000), qsizetype(1017), qsizetype(50'000)}) {
        const QString capped = splitter.capAtSentenceEnd(page, limit);
        EXPECT_LE(capped.size(), limit);
        EXPECT_GT(capped.size(), limit - sentence.size());
        EXPECT_TRUE(capped.endsWith(QLatin1String("page."))) << limit;
        EXPECT_TRUE(page.startsWith(capped));
    }
    // Short text is kept as it is.
    EXPECT_EQ(splitter.capAtSentenceEnd(QStringLiteral("Short."), 1000), QStringLiteral("Short."));
    // No sentence end in reach: cut at white space.
    const QString words = QStringLiteral("word ").repeated(1000);
    // 400 words fill 2000 characters, so the limit falls two letters into the next word. The cut
    // goes back to the end of word 400 and drops the space after it, which leaves 1999.
    const QString cut = splitter.capAtSentenceEnd(words, 2002);
    EXPECT_EQ(cut.size(), 1999);
    EXPECT_TRUE(cut.endsWith(QLatin1String("word")));
}

} // namespace
