#include "reading/SentenceSplitter.h"

#include <unicode/brkiter.h>
#include <unicode/filteredbrk.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QStringList>

#include <memory>

namespace {

// Abbreviations ICU's own lists lack, by language: a full stop after one of
// these does not end the sentence.
QStringList extraAbbreviations(const QByteArray &language)
{
    if (language == "en")
        return {"Dr.", "St.", "Jr.", "Sr.", "Prof.", "Gen.", "Col.", "Lt.", "Sgt.", "Capt.", "Rev.", "Hon.", "No.",
            "Vol.", "vs.", "etc.", "Fig.", "Inc.", "Ltd.", "Co.", "Corp.", "approx.", "Jan.", "Feb.", "Aug.", "Sept.",
            "Oct.", "Nov.", "Dec."};
    if (language == "de")
        return {"Dr.", "Nr.", "bzw.", "ca.", "usw.", "vgl.", "Prof.", "Str.", "Abs."};
    if (language == "fr")
        return {"M.", "MM.", "Mme.", "Mlle.", "Dr.", "p.", "ex.", "etc.", "cf.", "av.", "J.-C."};
    return {};
}

// ICU's sentence rules, with a list of abbreviations that do not end a
// sentence.
std::unique_ptr<icu::BreakIterator> sentenceIterator(const QString &language)
{
    QByteArray tag = language.trimmed().toLatin1();
    if (tag.isEmpty())
        tag = "en";
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || locale.isBogus() || locale.getLanguage()[0] == '\0')
        locale = icu::Locale::getEnglish();
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createSentenceInstance(locale, status));
    if (U_FAILURE(status) || !iterator)
        return nullptr;
    status = U_ZERO_ERROR;
    // ICU's own list only for English: its German list, for one, keeps
    // sentences ending in ordinary words ("sagt Weber. Wir ...") together.
    const QByteArray primary(locale.getLanguage());
    std::unique_ptr<icu::FilteredBreakIteratorBuilder> filter(primary == "en"
            ? icu::FilteredBreakIteratorBuilder::createInstance(locale, status)
            : icu::FilteredBreakIteratorBuilder::createEmptyInstance(status));
    if (U_FAILURE(status) || !filter)
        return iterator;
    for (const QString &abbreviation : extraAbbreviations(primary)) {
        status = U_ZERO_ERROR;
        filter->suppressBreakAfter(
            icu::UnicodeString(reinterpret_cast<const char16_t *>(abbreviation.utf16()), int32_t(abbreviation.size())),
            status);
    }
    status = U_ZERO_ERROR;
    icu::BreakIterator *raw = iterator.release();
    std::unique_ptr<icu::BreakIterator> filtered(filter->wrapIteratorWithFilter(raw, status));
    if (U_FAILURE(status) || !filtered) {
        // The builder adopted the plain iterator either way.
        status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(icu::BreakIterator::createSentenceInstance(locale, status));
    }
    return filtered;
}

std::vector<qsizetype> boundaries(const QString &text, const QString &language)
{
    std::vector<qsizetype> ends;
    std::unique_ptr<icu::BreakIterator> iterator = sentenceIterator(language);
    if (!iterator) {
        ends.push_back(text.size());
        return ends;
    }
    // Read-only alias: no copy of a long page.
    const icu::UnicodeString unicode(
        false, reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size()));
    iterator->setText(unicode);
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next())
        ends.push_back(end);
    return ends;
}

bool hasWord(QStringView piece)
{
    for (const QChar c : piece)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

} // namespace

SentenceSplitter::SentenceSplitter(QString language, qsizetype maxLength)
    : m_language(std::move(language))
    , m_maxLength(std::max<qsizetype>(maxLength, 16))
{ }

std::vector<Sentence> SentenceSplitter::split(const QString &text) const
{
    std::vector<Sentence> sentences;
    // Adds [start, end) trimmed, in pieces of at most m_maxLength.
    const auto add = [&](qsizetype start, qsizetype end) {
        while (start < end && text.at(start).isSpace())
            ++start;
        while (end > start && text.at(end - 1).isSpace())
            --end;
        while (end - start > m_maxLength) {
            qsizetype cut = start + m_maxLength;
            while (cut > start && !text.at(cut).isSpace())
                --cut;
            if (cut == start)
                cut = start + m_maxLength;
            else if (text.at(cut - 1).isHighSurrogate())
                --cut;
            qsizetype pieceEnd = cut;
            while (pieceEnd > start && text.at(pieceEnd - 1).isSpace())
                --pieceEnd;
            if (hasWord(QStringView(text).mid(start, pieceEnd - start)))
                sentences.push_back({start, pieceEnd - start, text.mid(start, pieceEnd - start)});
            start = cut;
            while (start < end && text.at(start).isSpace())
                ++start;
        }
        if (end > start && hasWord(QStringView(text).mid(start, end - start)))
            sentences.push_back({start, end - start, text.mid(start, end - start)});
    };
    // A piece that begins in lower case continues the one before it, as
    // after a quoted question ("Why?" she asked).
    const auto continuesSentence = [&](qsizetype start, qsizetype end) {
        for (qsizetype i = start; i < end; ++i) {
            const QChar c = text.at(i);
            if (c.isLetterOrNumber())
                return c.isLower();
        }
        return false;
    };
    qsizetype start = 0;
    const std::vector<qsizetype> ends = boundaries(text, m_language);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (i + 1 < ends.size() && continuesSentence(ends[i], ends[i + 1]))
            continue;
        add(start, ends[i]);
        start = ends[i];
    }
    return sentences;
}

QString SentenceSplitter::capAtSentenceEnd(const QString &text, qsizetype limit) const
{
    if (text.size() <= limit)
        return text;
    // Only the part near the limit needs rules: a sentence is far shorter
    // than the margin, and splitting ten megabytes would take a while.
    const qsizetype margin = std::min<qsizetype>(limit, 4 * m_maxLength);
    const qsizetype windowStart = limit - margin;
    const QString window = text.mid(windowStart, margin + 1);
    qsizetype cut = -1;
    for (const qsizetype end : boundaries(window, m_language)) {
        if (end <= margin)
            cut = windowStart + end;
    }
    if (cut <= windowStart) {
        cut = limit;
        while (cut > windowStart && !text.at(cut).isSpace())
            --cut;
        if (cut == windowStart)
            cut = limit;
    }
    if (cut > 0 && cut < text.size() && text.at(cut - 1).isHighSurrogate())
        --cut;
    QString capped = text.left(cut);
    while (!capped.isEmpty() && capped.back().isSpace())
        capped.chop(1);
    return capped;
}
