#pragma once

#include <QtGlobal>

// How strongly the address box should offer a place: how often the person
// went there, weighed by how long ago the last visit was, with favorites
// counting as five visits more. Times are milliseconds since the epoch;
// lastVisit 0 means never visited (a favorite never visited is weighed as
// if seen a month ago). Higher is better; 0 for a place never visited that
// is no favorite.
double FrecencyScore(int visitCount, qint64 lastVisit, bool favorite, qint64 now);
