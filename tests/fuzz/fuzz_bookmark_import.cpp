// Property: reading any bytes as a bookmark file ends without a crash or
// leak, every imported address is http(s), ftp or file, every name,
// description and keyword holds no control character or bidi override, the tree stays within the depth and
// item caps, and exporting what was read then reading it again gives the
// same tree.
#include "store/NetscapeBookmarks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool holds)
{
    if (!holds)
        abort();
}

int Walk(const BookmarkItem &folder, int depth)
{
    Check(depth <= BookmarkLimits::MaxDepth + 1);
    int items = 0;
    for (const BookmarkItem &item : folder.children) {
        ++items;
        for (const QString *text : {&item.name, &item.description, &item.keyword}) {
            for (const QChar c : *text) {
                Check(c.category() != QChar::Other_Control);
                Check(!(c.unicode() >= 0x202A && c.unicode() <= 0x202E)
                    && !(c.unicode() >= 0x2066 && c.unicode() <= 0x2069));
            }
        }
        Check(item.name.size() <= BookmarkLimits::MaxNameLength);
        Check(item.description.size() <= BookmarkLimits::MaxDescriptionLength);
        Check(item.keyword.size() <= BookmarkLimits::MaxKeywordLength);
        Check(!item.toolbar || item.folder);
        if (item.separator) {
            Check(!item.folder && item.name.isEmpty() && item.url.isEmpty() && item.children.empty());
        } else if (item.folder) {
            Check(item.url.isEmpty());
            items += Walk(item, depth + 1);
        } else {
            const QString scheme = item.url.scheme();
            Check(scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file");
        }
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const BookmarkImport read = ImportNetscapeBookmarks(file);
    Check(Walk(read.root, 0) <= BookmarkLimits::MaxItems);
    Check(read.dropped == read.withoutAddress + read.scriptOrData + read.otherKind);
    const BookmarkImport again = ImportNetscapeBookmarks(ExportNetscapeBookmarks(read.root));
    Check(again.root == read.root || again.truncated);
    return 0;
}
