/*
 * Finds known addresses for typed words and ranks them. Each place's address, title and favorite
 * name are folded into one stretch of a single buffer, and a segment records where it lies and
 * which place owns it. After a change refold() appends a new stretch and leaves the old one
 * ownerless until compact() rebuilds the buffer. match() has search() find the places holding all
 * the words and ranks them by frecency times matchWeight(). It keeps its finds for the next call;
 * refold() and clear() void them.
 */
#include "store/SuggestionIndex.h"

#include "store/Frecency.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <tuple>

namespace {

// Stored text and typed words both pass through here, so they can be compared byte by byte.
std::string Fold(const QString &text)
{
    return text.toCaseFolded().toUtf8().toStdString();
}

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of a character beyond ASCII count as letters.
    return byte >= 0x80 || std::isalnum(byte);
}

// Whether word occurs in text at the start of a word of it.
bool BeginsAWord(std::string_view text, std::string_view word)
{
    // In "photos/os" the find of "os" at 4 follows a "t" and is passed over; the one at 7 follows
    // "/" and counts.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (at == 0 || !IsWordByte(text[at - 1]))
            return true;
    }
    return false;
}

// The name a person calls an address by: "os" of ".../library/os.html",
// "debian" of "https://www.debian.org/"; and its host without "www.".
std::pair<std::string, std::string> AddressNames(const QString &address)
{
    const QUrl url(address);
    QString host = url.host();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString last;
    if (!segments.isEmpty()) {
        last = segments.last();
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        // A leading dot belongs to the name: ".profile" stays whole, while "os.html" becomes "os"
        // and "archive.tar.gz" becomes "archive.tar".
        if (dot > 0)
            last.truncate(dot);
    } else {
        last = host.section(QLatin1Char('.'), 0, 0);
    }
    return {Fold(last), Fold(host)};
}

} // namespace

QList<TextRange> MatchedRanges(const QString &text, const QStringList &words)
{
    // The words must not be empty, as the search moves on by the word's length.
    QList<TextRange> ranges;
    for (const QString &word : words) {
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
            ranges.append({int(at), int(word.size())});
    }
    std::sort(ranges.begin(), ranges.end(), [](const TextRange &a, const TextRange &b) { return a.start < b.start; });
    // Overlapping finds of different words become one stretch.
    QList<TextRange> merged;
    for (const TextRange &range : std::as_const(ranges)) {
        // Touching stretches are joined too. In "library", "lib" covers 0 to 3 and "brary" 2 to 7,
        // which become one range of length 7. The max keeps a range lying inside the last one from
        // shortening it.
        if (!merged.isEmpty() && range.start <= merged.last().start + merged.last().length) {
            const int end = std::max(merged.last().start + merged.last().length, range.start + range.length);
            merged.last().length = end - merged.last().start;
        } else {
            merged.append(range);
        }
    }
    return merged;
}

void SuggestionIndex::clear()
{
    m_places.clear();
    m_byAddress.clear();
    m_text.clear();
    m_segments.clear();
    m_unusedBytes = 0;
    std::fill(std::begin(m_byteCounts), std::end(m_byteCounts), 0);
    m_lastValid = false;
}

SuggestionIndex::Place &SuggestionIndex::place(const QString &address)
{
    const auto found = m_byAddress.constFind(address);
    if (found != m_byAddress.constEnd())
        return m_places[*found];
    // A place's number is its position in m_places, which is not reordered, so the hash, the
    // segments and the last finds can refer to it. The returned reference holds only until another
    // place is added. A new place has no text in the buffer yet: the caller must refold() it
    // before search() or compact() reads its segment.
    m_byAddress.insert(address, int(m_places.size()));
    Place &added = m_places.emplace_back();
    added.address = address;
    std::tie(added.lastPart, added.hostName) = AddressNames(address);
    return added;
}

void SuggestionIndex::refold(Place &place)
{
    m_lastValid = false;
    // The number is worked out from the address, so place must be the element of m_places itself,
    // not a copy.
    const int owner = int(&place - m_places.data());
    if (place.segment >= 0) {
        Segment &old = m_segments[size_t(place.segment)];
        old.owner = -1;
        m_unusedBytes += old.end - old.start;
    }
    // Typed words hold no white space, so the line breaks keep a word from matching across
    // address, title and name.
    const std::string folded
        = Fold(place.address + QLatin1Char('\n') + place.title + QLatin1Char('\n') + place.favoriteName);
    // Replaced stretches stay counted until compact(). The counts only steer which byte search()
    // looks for, so being off costs speed, not finds.
    for (const char c : folded)
        ++m_byteCounts[static_cast<unsigned char>(c)];
    place.segment = int(m_segments.size());
    m_segments.push_back({m_text.size(), m_text.size() + folded.size(), owner});
    m_text += folded;
    m_text += '\0';
    // The waste must exceed both 1 MiB and half the buffer: 1.6 MiB unused triggers a rebuild in a
    // buffer of 3 MiB but not in one of 4 MiB.
    if (m_unusedBytes > 1024 * 1024 && m_unusedBytes > m_text.size() / 2)
        compact();
}

void SuggestionIndex::compact()
{
    // Segments get new numbers while places keep theirs, and offsets still rise from segment to
    // segment, as the walk in search() requires. The old buffer is replaced only after the loop,
    // because folded points into it.
    std::string text;
    text.reserve(m_text.size() - m_unusedBytes);
    std::vector<Segment> segments;
    segments.reserve(m_places.size());
    std::fill(std::begin(m_byteCounts), std::end(m_byteCounts), 0);
    for (Place &entry : m_places) {
        const Segment &old = m_segments[size_t(entry.segment)];
        const std::string_view folded(m_text.data() + old.start, old.end - old.start);
        for (const char c : folded)
            ++m_byteCounts[static_cast<unsigned char>(c)];
        entry.segment = int(segments.size());
        segments.push_back({text.size(), text.size() + folded.size(), old.owner});
        text += folded;
        text += '\0';
    }
    m_text = std::move(text);
    m_segments = std::move(segments);
    m_unusedBytes = 0;
}

std::vector<int> SuggestionIndex::search(
    const std::vector<std::string> &words, const std::vector<int> *candidates) const
{
    // Each word is looked for by its rarest byte, which memchr finds fast.
    std::vector<size_t> rarest;
    // No word may be empty, and without candidates there must be at least one. On a tie the
    // earlier byte is kept.
    for (const std::string &word : words) {
        size_t best = 0;
        for (size_t i = 1; i < word.size(); ++i) {
            if (m_byteCounts[static_cast<unsigned char>(word[i])]
                < m_byteCounts[static_cast<unsigned char>(word[best])])
                best = i;
        }
        rarest.push_back(best);
    }
    const auto holds = [&](const char *begin, const char *end, size_t w) {
        const std::string &word = words[w];
        const size_t at = rarest[w];
        const char key = word[at];
        // Starting at the key's offset keeps start from falling before begin. For "os" with "s" as
        // its key (at = 1) in "photos", the hit at 5 gives start 4, and 4 + 2 just fits the end at
        // 6.
        for (const char *p = begin + at; p < end;) {
            const char *hit = static_cast<const char *>(std::memchr(p, key, size_t(end - p)));
            if (!hit)
                return false;
            const char *start = hit - at;
            if (start + word.size() <= end && std::memcmp(start, word.data(), word.size()) == 0)
                return true;
            p = hit + 1;
        }
        return false;
    };
    const auto holdsAll = [&](const Segment &segment, size_t from) {
        for (size_t w = from; w < words.size(); ++w) {
            if (!holds(m_text.data() + segment.start, m_text.data() + segment.end, w))
                return false;
        }
        return true;
    };

    std::vector<int> found;
    if (candidates) {
        for (const int place : *candidates) {
            if (holdsAll(m_segments[size_t(m_places[size_t(place)].segment)], 0))
                found.push_back(place);
        }
        return found;
    }
    // The first word over the whole buffer; a find skips to the next place.
    const std::string &first = words[0];
    const size_t at = rarest[0];
    const char *const text = m_text.data();
    const char *const end = text + m_text.size();
    size_t next = 0;
    for (const char *p = text + at; p < end;) {
        const char *hit = static_cast<const char *>(std::memchr(p, first[at], size_t(end - p)));
        if (!hit)
            break;
        const char *start = hit - at;
        if (start + first.size() > end || std::memcmp(start, first.data(), first.size()) != 0) {
            p = hit + 1;
            continue;
        }
        const size_t offset = size_t(start - text);
        // Finds come in order: the place holding one is found by walking on.
        while (m_segments[next].end < offset)
            ++next;
        const auto segment = m_segments.begin() + ptrdiff_t(next);
        if (offset + first.size() > segment->end) { // across places: only a word holding a NUL
            p = hit + 1;
            continue;
        }
        // A stretch without an owner is old text. The first word is already found here, so the
        // check starts at the second.
        if (segment->owner >= 0 && holdsAll(*segment, 1))
            found.push_back(segment->owner);
        // Goes past the NUL to the first spot where the key byte can stand in the next stretch, so
        // a place is reported once however often it holds the word.
        p = text + segment->end + 1 + at;
    }
    return found;
}

void SuggestionIndex::addVisits(const QString &address, const QString &title, int visits, qint64 lastVisit)
{
    Place &entry = place(address);
    // Visits add up and the latest time is kept, whatever order they arrive in; the title is that
    // of the last call that gave one.
    entry.visits += visits;
    entry.lastVisit = std::max(entry.lastVisit, lastVisit);
    if (!title.isEmpty())
        entry.title = title;
    refold(entry);
}

void SuggestionIndex::setTitle(const QString &address, const QString &title)
{
    const auto found = m_byAddress.constFind(address);
    if (found == m_byAddress.constEnd() || title.isEmpty())
        return;
    m_places[*found].title = title;
    refold(m_places[*found]);
}

void SuggestionIndex::setFavorites(const QList<std::pair<QString, QString>> &favorites)
{
    // The new list replaces the old set, so marks and names are cleared first and an address no
    // longer listed stops matching by its favorite name. refold() may compact during this loop,
    // which moves text but not places.
    for (Place &entry : m_places) {
        if (entry.favorite) {
            entry.favorite = false;
            entry.favoriteName.clear();
            refold(entry);
        }
    }
    for (const auto &[address, name] : favorites) {
        Place &entry = place(address);
        entry.favorite = true;
        entry.favoriteName = name;
        refold(entry);
    }
}

double SuggestionIndex::matchWeight(
    const Place &place, const std::vector<std::string> &words, const std::string &tail) const
{
    // tail is empty when the last word ends in a slash, and the names are then not tried. Typing
    // "library/os" gives the tail "os", which equals the last part of ".../library/os.html".
    if (!tail.empty()) {
        if (place.lastPart == tail)
            return NamedWeight;
        if (place.lastPart.starts_with(tail) || place.hostName.starts_with(tail))
            return BeginsNameWeight;
    }
    const Segment &segment = m_segments[size_t(place.segment)];
    const std::string_view text(m_text.data() + segment.start, segment.end - segment.start);
    for (const std::string &word : words) {
        if (!BeginsAWord(text, word))
            return 1;
    }
    return WordStartWeight;
}

QList<Suggestion> SuggestionIndex::match(const QString &typed, qint64 now, int limit) const
{
    const QStringList words = typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || limit <= 0)
        return {};
    std::vector<std::string> needles;
    for (const QString &word : words)
        needles.push_back(Fold(word));

    // A keystroke that only adds to what was typed narrows the last finds.
    // (Only when few matched: one pass over the buffer beats many small ones.)
    bool narrows = m_lastValid && needles.size() >= m_lastWords.size() && m_lastMatches.size() * 4 < m_places.size();
    // Each earlier word must lie within the new word at the same position; a place holding the new
    // words then also held the old ones, so the last finds miss none. "deb" to "debi" narrows, "os
    // deb" to "deb os" searches afresh.
    for (size_t i = 0; narrows && i < m_lastWords.size(); ++i)
        narrows = needles[i].find(m_lastWords[i]) != std::string::npos;
    std::vector<int> matches = search(needles, narrows ? &m_lastMatches : nullptr);
    // What the last word names: "os" of ".../library/os".
    const std::string &lastWord = needles.back();
    const size_t slash = lastWord.find_last_of('/');
    const std::string tail = slash == std::string::npos ? lastWord : lastWord.substr(slash + 1);

    struct Hit {
        const Place *place;
        double score; // the frecency weighed by the match, which ranks
        double frecency;
    };
    const auto better = [](const Hit &a, const Hit &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.place->lastVisit != b.place->lastVisit)
            return a.place->lastVisit > b.place->lastVisit;
        return a.place->address.size() < b.place->address.size();
    };
    std::vector<Hit> best; // sorted, at most limit long
    best.reserve(size_t(limit) + 1);
    for (const int index : matches) {
        const Place &entry = m_places[size_t(index)];
        const double frecency = FrecencyScore(entry.visits, entry.lastVisit, entry.favorite, now);
        Hit hit{&entry, frecency, frecency};
        if (hit.score <= 0)
            continue;
        // Weighing costs a look at the text: only for a place that could still
        // make the list.
        if (int(best.size()) == limit && hit.score * NamedWeight < best.back().score)
            continue;
        // The skip above is right only while NamedWeight is the largest weight matchWeight() can
        // return.
        hit.score *= matchWeight(entry, needles, tail);
        if (int(best.size()) == limit && !better(hit, best.back()))
            continue;
        best.insert(std::upper_bound(best.begin(), best.end(), hit, better), hit);
        if (int(best.size()) > limit)
            best.pop_back();
    }
    // This const method changes shared state, so two threads must not call it on one index at
    // once. All finds are kept, not just the listed ones, because the next call may narrow them.
    m_lastWords = std::move(needles);
    m_lastMatches = std::move(matches);
    m_lastValid = true;

    QList<Suggestion> result;
    for (const Hit &hit : best) {
        Suggestion suggestion;
        suggestion.address = hit.place->address;
        suggestion.title
            = hit.place->favorite && !hit.place->favoriteName.isEmpty() ? hit.place->favoriteName : hit.place->title;
        suggestion.favorite = hit.place->favorite;
        // The frecency is handed out, not the weighed score that set the order, so scores need not
        // fall from first to last.
        suggestion.score = hit.frecency;
        suggestion.titleRanges = MatchedRanges(suggestion.title, words);
        suggestion.addressRanges = MatchedRanges(suggestion.address, words);
        result.append(suggestion);
    }
    return result;
}
