/*
 * Scores a place as its visit count, raised for favorites, times a step weight set by the age of
 * its last visit.
 */
#include "store/Frecency.h"

namespace {

constexpr qint64 Day = 24 * 60 * 60 * 1000LL;
constexpr int FavoriteVisits = 5;

// Recent visits weigh most, in steps as the last visit ages.
double RecencyWeight(qint64 age)
{
    if (age <= 4 * Day)
        return 100;
    if (age <= 14 * Day)
        return 70;
    if (age <= 31 * Day)
        return 50;
    if (age <= 90 * Day)
        return 30;
    return 10;
}

} // namespace

double FrecencyScore(int visitCount, qint64 lastVisit, bool favorite, qint64 now)
{
    const int visits = visitCount + (favorite ? FavoriteVisits : 0);
    if (visits <= 0)
        return 0;
    const qint64 age = lastVisit > 0 ? now - lastVisit : 31 * Day;
    // Three visits, the last 10 days ago, give 3 * 70 = 210, and 8 * 70 = 560 for a favorite.
    return visits * RecencyWeight(age);
}
