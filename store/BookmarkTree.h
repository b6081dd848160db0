#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <vector>

// A tree of favorites as it travels between the store and a bookmark file:
// a folder holds folders and entries in order; an entry has an address.
struct BookmarkItem {
    bool folder = false;
    QString name;
    QUrl url;
    // When it was added; invalid when unknown.
    QDateTime added;
    std::vector<BookmarkItem> children;

    bool operator==(const BookmarkItem &) const = default;
};
