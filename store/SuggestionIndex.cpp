#include "store/SuggestionIndex.h"

#include "store/Frecency.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

std::string Fold(const QString &text)
{
    return text.toCaseFolded().toUtf8().toStdString();
}

QList<TextRange> Ranges(const QString &text, const QStringList &words)
{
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
        if (!merged.isEmpty() && range.start <= merged.last().start + merged.last().length) {
            const int end = std::max(merged.last().start + merged.last().length, range.start + range.length);
            merged.last().length = end - merged.last().start;
        } else {
            merged.append(range);
        }
    }
    return merged;
}

} // namespace

void SuggestionIndex::clear()
{
    m_places.clear();
    m_byAddress.clear();
}

SuggestionIndex::Place &SuggestionIndex::place(const QString &address)
{
    const auto found = m_byAddress.constFind(address);
    if (found != m_byAddress.constEnd())
        return m_places[*found];
    m_byAddress.insert(address, int(m_places.size()));
    Place &added = m_places.emplace_back();
    added.address = address;
    return added;
}

void SuggestionIndex::refold(Place &place)
{
    place.folded = Fold(place.address + QLatin1Char('\n') + place.title + QLatin1Char('\n') + place.favoriteName);
}

void SuggestionIndex::addVisits(const QString &address, const QString &title, int visits, qint64 lastVisit)
{
    Place &entry = place(address);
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

QList<Suggestion> SuggestionIndex::match(const QString &typed, qint64 now, int limit) const
{
    const QStringList words = typed.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || limit <= 0)
        return {};
    std::vector<std::string> needles;
    for (const QString &word : words)
        needles.push_back(Fold(word));

    struct Hit {
        const Place *place;
        double score;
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
    for (const Place &entry : m_places) {
        const bool all = std::all_of(needles.begin(), needles.end(), [&](const std::string &needle) {
            return memmem(entry.folded.data(), entry.folded.size(), needle.data(), needle.size()) != nullptr;
        });
        if (!all)
            continue;
        const Hit hit{&entry, FrecencyScore(entry.visits, entry.lastVisit, entry.favorite, now)};
        if (hit.score <= 0)
            continue;
        if (int(best.size()) == limit && !better(hit, best.back()))
            continue;
        best.insert(std::upper_bound(best.begin(), best.end(), hit, better), hit);
        if (int(best.size()) > limit)
            best.pop_back();
    }

    QList<Suggestion> result;
    for (const Hit &hit : best) {
        Suggestion suggestion;
        suggestion.address = hit.place->address;
        suggestion.title = hit.place->favorite && !hit.place->favoriteName.isEmpty() ? hit.place->favoriteName
                                                                                     : hit.place->title;
        suggestion.favorite = hit.place->favorite;
        suggestion.score = hit.score;
        suggestion.titleRanges = Ranges(suggestion.title, words);
        suggestion.addressRanges = Ranges(suggestion.address, words);
        result.append(suggestion);
    }
    return result;
}
