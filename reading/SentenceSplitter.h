#pragma once

#include <QString>

#include <vector>

// One sentence of a text: where it stands in the text (UTF-16 offsets, as
// QString counts) and its words with the surrounding white space trimmed.
struct Sentence {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;

    friend bool operator==(const Sentence &, const Sentence &) = default;
};

// Cuts text into the sentences a voice reads one at a time, with ICU's
// sentence rules for the given language (a BCP 47 tag such as "en" or "de-AT";
// an empty or unknown tag reads as English rules). Abbreviations that ICU
// knows for the language ("Mr.", "e.g.") do not end a sentence; decimal
// numbers and closing quotes stay with their sentence. A piece with no letter
// or digit is not a sentence. A sentence longer than maxLength is cut at white
// space so that no single piece keeps the voice busy for long.
class SentenceSplitter {
public:
    static constexpr qsizetype DefaultMaxLength = 400;

    explicit SentenceSplitter(QString language = QStringLiteral("en"), qsizetype maxLength = DefaultMaxLength);

    std::vector<Sentence> split(const QString &text) const;

    // The text cut to at most limit UTF-16 units, at the end of the last
    // sentence that fits (at white space, or at the limit itself, when no
    // sentence ends before it). Page text is outside input: this bounds it.
    QString capAtSentenceEnd(const QString &text, qsizetype limit) const;

private:
    QString m_language;
    qsizetype m_maxLength;
};
