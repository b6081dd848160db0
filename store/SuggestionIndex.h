#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <string>
#include <vector>

// A stretch of a shown text that matched what was typed.
struct TextRange {
    int start = 0;
    int length = 0;
    bool operator==(const TextRange &) const = default;
};

// One line of the address box's suggestions.
struct Suggestion {
    QString address;
    QString title;
    bool favorite = false;
    double score = 0;
    // Where the typed words were found, to mark them.
    QList<TextRange> titleRanges;
    QList<TextRange> addressRanges;
};

// The places the address box can suggest (every visited address and every
// favorite), held in memory so that a keystroke costs one pass over compact
// case-folded text and never a database read. Matching: every typed word
// (letter case ignored) occurs in the address or the title. Ranked by
// FrecencyScore, then by the newer visit, then by the shorter address.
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

private:
    struct Place {
        QString address;
        QString title;
        QString favoriteName;
        int visits = 0;
        qint64 lastVisit = 0;
        bool favorite = false;
        std::string folded; // address, title and favorite name, case-folded UTF-8
    };
    Place &place(const QString &address);
    static void refold(Place &place);

    std::vector<Place> m_places;
    QHash<QString, int> m_byAddress;
};
