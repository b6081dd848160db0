#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>
#include <vector>

// A stretch of a shown text that matched what was typed.
struct TextRange {
    int start = 0;
    int length = 0;
    bool operator==(const TextRange &) const = default;
};

// Each place in text where one of words occurs, letter case ignored, in
// order, overlapping finds made one stretch.
QList<TextRange> MatchedRanges(const QString &text, const QStringList &words);

// One line of the address box's suggestions.
struct Suggestion {
    QString address;
    QString title;
    bool favorite = false;
    double score = 0; // FrecencyScore; the rank weighs it by the match too
    // Where the typed words were found, to mark them.
    QList<TextRange> titleRanges;
    QList<TextRange> addressRanges;
};

// The places the address box can suggest (every visited address and every
// favorite), held in memory so that a keystroke costs one pass over compact
// case-folded text and never a database read. Matching: every typed word
// (letter case ignored) occurs in the address or the title. Ranked by
// FrecencyScore weighed by how the text matched (MatchWeight), then by the
// newer visit, then by the shorter address: the page whose name is what was
// typed ("os" for .../library/os.html) comes before pages that only begin
// with it, and those before pages that hold it mid-word.
//
// All the folded text sits in one buffer, searched for the rarest byte of a
// word with memchr; when the text typed only grows (the usual keystroke),
// only the places that matched before are searched again.
class SuggestionIndex final {
public:
    static constexpr int DefaultLimit = 8;

    void clear();
    // visits more visits of address, the latest at lastVisit (ms since the
    // epoch); a non-empty title replaces the one held.
    void addVisits(const QString &address, const QString &title, int visits, qint64 lastVisit);
    void setTitle(const QString &address, const QString &title);
    // Replaces the favorites: address and name of each.
    void setFavorites(const QList<std::pair<QString, QString>> &favorites);

    QList<Suggestion> match(const QString &typed, qint64 now, int limit = DefaultLimit) const;
    int size() const { return int(m_places.size()); }

    // How much the way typed words match a place weighs: 3 when the last
    // word (its part after any "/") is the address's last part (the last
    // path segment without its extension, or the host without "www." and
    // without its domain); 2 when that part or the host begins with it;
    // 1.5 when every word begins a word of the address or title; else 1.
    static constexpr double NamedWeight = 3;
    static constexpr double BeginsNameWeight = 2;
    static constexpr double WordStartWeight = 1.5;

private:
    // Where a place's folded text lies in m_text; owner -1 once replaced.
    struct Segment {
        size_t start;
        size_t end;
        int owner;
    };
    struct Place {
        QString address;
        QString title;
        QString favoriteName;
        int visits = 0;
        qint64 lastVisit = 0;
        bool favorite = false;
        int segment = -1;
        // Folded: the address's last part and its host without "www.".
        std::string lastPart;
        std::string hostName;
    };
    double matchWeight(const Place &place, const std::vector<std::string> &words, const std::string &tail) const;
    Place &place(const QString &address);
    void refold(Place &place);
    void compact();
    // Places whose text holds every word (folded), among candidates, or
    // among all places when candidates is null.
    std::vector<int> search(const std::vector<std::string> &words, const std::vector<int> *candidates) const;

    std::vector<Place> m_places;
    QHash<QString, int> m_byAddress;
    std::string m_text; // every place's address, title and favorite name, case-folded UTF-8, NUL between
    std::vector<Segment> m_segments;
    size_t m_unusedBytes = 0;
    size_t m_byteCounts[256] = {};
    // The last search, for the next keystroke.
    mutable std::vector<std::string> m_lastWords;
    mutable std::vector<int> m_lastMatches;
    mutable bool m_lastValid = false;
};
