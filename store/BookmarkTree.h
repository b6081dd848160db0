#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <vector>

// A tree of favorites as it travels between the store and a bookmark file:
// a folder holds folders, entries and separators in order; an entry has an
// address.
struct BookmarkItem {
    bool folder = false;
    // A line between items; it has no name, address or children.
    bool separator = false;
    QString name;
    QUrl url;
    // When it was added; invalid when unknown.
    QDateTime added;
    // The person's note on it (the file's <DD>).
    QString description;
    // A word that opens an entry from the address box (the file's SHORTCUTURL).
    QString keyword;
    // The folder other browsers show as their bar of favorites.
    bool toolbar = false;
    std::vector<BookmarkItem> children;

    bool operator==(const BookmarkItem &) const = default;
};
