#pragma once

#include "store/BookmarkTree.h"

#include <QByteArray>

// Reading and writing the bookmark file that browsers exchange
// (<!DOCTYPE NETSCAPE-Bookmark-file-1>: nested DL lists, a folder as an H3
// heading followed by its DL, an entry as an A link, a separator as HR, a
// description as the DD after an item), as Chromium and Firefox write it.
//
// The file comes from outside: it is parsed by libxml2's forgiving HTML
// parser and walked without recursion, so broken markup, deep nesting or a
// huge file cost bounded time and memory. What is kept is capped (see the
// limits below); an address is kept only when it is http, https, ftp or
// file, and names, descriptions and keywords lose control characters and
// bidi overrides.

struct BookmarkImport {
    // A folder holding what was read, in the file's order.
    BookmarkItem root;
    int kept = 0;
    // Links left out, all of them and by reason: no address at all; an
    // address that would run a script or open data (javascript:, data:,
    // vbscript:); any other address not followed (place:, about:, one
    // without a host, malformed or too long).
    int dropped = 0;
    int withoutAddress = 0;
    int scriptOrData = 0;
    int otherKind = 0;
    // A cap was reached: the file was too large, too deep or held too much.
    bool truncated = false;
};

struct BookmarkLimits {
    static constexpr qsizetype MaxFileBytes = 32 * 1024 * 1024;
    static constexpr int MaxItems = 100'000;
    static constexpr int MaxDepth = 32;
    static constexpr int MaxNameLength = 1024;
    static constexpr int MaxDescriptionLength = 4096;
    static constexpr int MaxKeywordLength = 256;
    static constexpr int MaxAddressLength = 8192;
};

BookmarkImport ImportNetscapeBookmarks(const QByteArray &file);
// root's children become the file's top list.
QByteArray ExportNetscapeBookmarks(const BookmarkItem &root);

// A name as the importer keeps it: controls and bidi overrides gone, runs of
// white space made one space, at most maxLength characters; descriptions
// and keywords are cleaned the same way, within their own caps.
QString CleanBookmarkName(const QString &name, int maxLength = BookmarkLimits::MaxNameLength);
// The address as the importer keeps it (in the form it reads back as from
// its own encoding), or an empty QUrl when it is not one to follow.
QUrl FollowableBookmarkAddress(const QString &href);
// Why a link's address is not followed.
enum class LeftOutLink { None, WithoutAddress, ScriptOrData, OtherKind };
LeftOutLink WhyLeftOut(const QString &href);
