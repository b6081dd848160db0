#include "store/NetscapeBookmarks.h"

#include "common/DisplayText.h"

#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <memory>
#include <optional>

namespace {

bool IsElement(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// Takes a string libxml2 allocated.
QString TakeText(xmlChar *value)
{
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QString Attribute(xmlNode *node, const char *name)
{
    return TakeText(xmlGetProp(node, reinterpret_cast<const xmlChar *>(name)));
}

bool IsBlock(const xmlNode *node)
{
    for (const char *name : {"a", "h3", "dl", "dt", "dd", "p", "hr"}) {
        if (IsElement(node, name))
            return true;
    }
    return false;
}

// The text of a link or heading, leaving out what broken markup put inside
// it (an unclosed <A> holds the entries after it, a <DD> the folder's list
// after it); bounded in length.
QString InlineText(xmlNode *top, qsizetype maxBytes = 4 * BookmarkLimits::MaxNameLength)
{
    QByteArray text;
    xmlNode *node = top->children;
    while (node && text.size() <= maxBytes) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            text += reinterpret_cast<const char *>(node->content);
        if (node->type == XML_ELEMENT_NODE && !IsBlock(node) && node->children) {
            node = node->children;
            continue;
        }
        while (node && node != top && !node->next)
            node = node->parent;
        node = (node && node != top) ? node->next : nullptr;
    }
    return QString::fromUtf8(text);
}

// libxml2 parses by HTML 4's rules, under which a <DT> does not end the one
// before it: a folder's entries would nest ever deeper, and past libxml2's
// depth limit (256) the rest of the file is lost. Ending each one first
// keeps them side by side, as a browser reads them.
QByteArray EndEachListTerm(const QByteArray &file)
{
    QByteArray out;
    out.reserve(file.size() + file.size() / 8);
    const qsizetype size = file.size();
    qsizetype copied = 0;
    for (qsizetype at = file.indexOf('<'); at >= 0 && at + 3 <= size; at = file.indexOf('<', at + 1)) {
        const bool term = (file[at + 1] | 0x20) == 'd' && (file[at + 2] | 0x20) == 't'
            && (at + 3 == size || !std::isalnum(static_cast<unsigned char>(file[at + 3])));
        if (!term)
            continue;
        out.append(file.constData() + copied, at - copied);
        out.append("</dt>");
        copied = at;
    }
    out.append(file.constData() + copied, size - copied);
    return out;
}

// ADD_DATE is seconds since the epoch; some writers use milli- or microseconds.
QDateTime AddDate(xmlNode *node)
{
    bool ok = false;
    qint64 value = Attribute(node, "add_date").trimmed().toLongLong(&ok);
    if (!ok || value <= 0)
        return {};
    if (value > 100'000'000'000'000LL)
        value /= 1000'000;
    else if (value > 100'000'000'000LL)
        value /= 1000;
    if (value > 32'503'680'000LL) // after the year 3000
        return {};
    return QDateTime::fromSecsSinceEpoch(value);
}

// Walks the parsed document in order, without recursion, keeping a stack of
// the DL lists it is inside and the folder each one fills.
class Reader {
public:
    explicit Reader(BookmarkImport &result)
        : m_result(result)
    {
        m_result.root.folder = true;
    }

    void read(xmlNode *top)
    {
        xmlNode *node = top;
        while (node) {
            if (enter(node) && node->children) {
                node = node->children;
                continue;
            }
            while (node) {
                leave(node);
                if (node == top) {
                    node = nullptr;
                } else if (node->next) {
                    node = node->next;
                    break;
                } else {
                    node = node->parent;
                }
            }
            if (m_stop)
                return;
        }
    }

private:
    struct Frame {
        xmlNode *list;
        BookmarkItem *folder;
        int depth;
    };

    BookmarkItem &current() { return m_frames.empty() ? m_result.root : *m_frames.back().folder; }
    int depth() const { return m_frames.empty() ? 0 : m_frames.back().depth; }

    bool roomForMore()
    {
        if (m_items < BookmarkLimits::MaxItems)
            return true;
        m_result.truncated = true;
        m_stop = true;
        return false;
    }

    // Returns whether to look inside node.
    bool enter(xmlNode *node)
    {
        if (m_stop || node->type != XML_ELEMENT_NODE)
            return false;
        if (IsElement(node, "a")) {
            m_pendingFolder.reset();
            m_described.reset();
            const QString href = Attribute(node, "href");
            const QUrl url = FollowableBookmarkAddress(href);
            if (url.isEmpty()) {
                leftOut(WhyLeftOut(href));
                return true;
            }
            if (!roomForMore())
                return false;
            BookmarkItem entry;
            entry.name = CleanBookmarkName(InlineText(node));
            entry.url = url;
            entry.added = AddDate(node);
            entry.keyword = CleanBookmarkName(Attribute(node, "shortcuturl"), BookmarkLimits::MaxKeywordLength);
            current().children.push_back(std::move(entry));
            ++m_items;
            ++m_result.kept;
            m_described = current().children.size() - 1;
            return true;
        }
        if (IsElement(node, "h3")) {
            if (!roomForMore())
                return false;
            BookmarkItem folder;
            folder.folder = true;
            folder.name = CleanBookmarkName(InlineText(node));
            folder.added = AddDate(node);
            folder.toolbar
                = Attribute(node, "personal_toolbar_folder").trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
            current().children.push_back(std::move(folder));
            ++m_items;
            m_pendingFolder = current().children.size() - 1;
            m_described = m_pendingFolder;
            return true;
        }
        if (IsElement(node, "hr")) {
            m_described.reset();
            if (!roomForMore())
                return false;
            BookmarkItem separator;
            separator.separator = true;
            current().children.push_back(std::move(separator));
            ++m_items;
            return false;
        }
        if (IsElement(node, "dd")) {
            // Only the first description after an item is its own.
            if (m_described) {
                current().children[*m_described].description = CleanBookmarkName(
                    InlineText(node, 4 * BookmarkLimits::MaxDescriptionLength), BookmarkLimits::MaxDescriptionLength);
                m_described.reset();
            }
            return true;
        }
        if (IsElement(node, "dl")) {
            m_described.reset();
            // The list after a folder's heading fills that folder; any other
            // list, or one past the depth cap, adds to the folder it is in.
            BookmarkItem *folder = &current();
            int level = depth();
            if (m_pendingFolder) {
                if (level < BookmarkLimits::MaxDepth) {
                    folder = &current().children[*m_pendingFolder];
                    ++level;
                } else {
                    m_result.truncated = true;
                }
            }
            m_pendingFolder.reset();
            m_frames.push_back({node, folder, level});
            return true;
        }
        return true;
    }

    void leave(xmlNode *node)
    {
        if (!m_frames.empty() && m_frames.back().list == node) {
            m_frames.pop_back();
            m_pendingFolder.reset();
            m_described.reset();
        }
    }

    void leftOut(LeftOutLink why)
    {
        ++m_result.dropped;
        switch (why) {
        case LeftOutLink::WithoutAddress:
            ++m_result.withoutAddress;
            break;
        case LeftOutLink::ScriptOrData:
            ++m_result.scriptOrData;
            break;
        case LeftOutLink::None:
        case LeftOutLink::OtherKind:
            ++m_result.otherKind;
            break;
        }
    }

    BookmarkImport &m_result;
    std::vector<Frame> m_frames;
    // The folder whose heading was the last thing read, by its place in the current folder.
    std::optional<size_t> m_pendingFolder;
    // The item a <DD> would describe, by its place in the current folder.
    std::optional<size_t> m_described;
    int m_items = 0;
    bool m_stop = false;
};

void WriteIndent(QByteArray &out, int level)
{
    out.append(QByteArray(4 * level, ' '));
}

QByteArray AddDateAttribute(const QDateTime &added)
{
    if (!added.isValid())
        return {};
    return " ADD_DATE=\"" + QByteArray::number(added.toSecsSinceEpoch()) + '"';
}

QByteArray Escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

void WriteDescription(QByteArray &out, const BookmarkItem &item, int level)
{
    if (item.description.isEmpty())
        return;
    WriteIndent(out, level);
    out += "<DD>" + Escaped(item.description) + '\n';
}

} // namespace

QString CleanBookmarkName(const QString &name, int maxLength)
{
    QString clean = DisplayText::singleLine(name);
    if (clean.size() > maxLength) {
        clean.truncate(maxLength);
        if (clean.back().isHighSurrogate())
            clean.chop(1);
        // Cut at a space, the name would lose it when read back.
        while (!clean.isEmpty() && clean.back() == QLatin1Char(' '))
            clean.chop(1);
    }
    return clean;
}

QUrl FollowableBookmarkAddress(const QString &href)
{
    const QString text = href.trimmed();
    if (text.isEmpty() || text.size() > BookmarkLimits::MaxAddressLength)
        return {};
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return {};
    // Kept as it reads back from its own encoded form, which is how it is
    // written to a file or the store: "#" in a fragment, for one, is read as
    // is but written as "%23", and the two forms compare unequal.
    const QUrl url(parsed.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file"))
        return url;
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        && !url.host().isEmpty())
        return url;
    return {};
}

LeftOutLink WhyLeftOut(const QString &href)
{
    if (href.trimmed().isEmpty())
        return LeftOutLink::WithoutAddress;
    if (!FollowableBookmarkAddress(href).isEmpty())
        return LeftOutLink::None;
    // Told apart as a browser would read the scheme: blanks and controls
    // inside it ("java\tscript:") do not hide it.
    QString scheme;
    for (const QChar c : href) {
        if (c == QLatin1Char(':') || scheme.size() > 16)
            break;
        if (c.unicode() > 0x20)
            scheme += c.toLower();
    }
    for (const char *risky : {"javascript", "vbscript", "data"}) {
        if (scheme == QLatin1String(risky))
            return LeftOutLink::ScriptOrData;
    }
    return LeftOutLink::OtherKind;
}

BookmarkImport ImportNetscapeBookmarks(const QByteArray &file)
{
    BookmarkImport result;
    result.root.folder = true;
    if (file.size() > BookmarkLimits::MaxFileBytes) {
        result.truncated = true;
        return result;
    }
    if (file.isEmpty())
        return result;
    const QByteArray markup = EndEachListTerm(file);
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(markup.constData(), int(markup.size()), nullptr, "UTF-8", options), xmlFreeDoc);
    if (!document)
        return result;
    if (xmlNode *top = xmlDocGetRootElement(document.get()))
        Reader(result).read(top);
    return result;
}

QByteArray ExportNetscapeBookmarks(const BookmarkItem &root)
{
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<!-- This is an automatically generated file.\n"
                     "     It will be read and overwritten.\n"
                     "     DO NOT EDIT! -->\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n"
                     "<H1>Bookmarks</H1>\n"
                     "<DL><p>\n";
    // Depth first with a stack of our own; nullptr marks the end of a folder.
    std::vector<std::pair<const BookmarkItem *, int>> pending;
    for (auto child = root.children.rbegin(); child != root.children.rend(); ++child)
        pending.emplace_back(&*child, 1);
    while (!pending.empty()) {
        const auto [item, level] = pending.back();
        pending.pop_back();
        if (!item) {
            WriteIndent(out, level);
            out += "</DL><p>\n";
            continue;
        }
        WriteIndent(out, level);
        if (item->separator) {
            out += "<HR>\n";
        } else if (item->folder) {
            out += "<DT><H3" + AddDateAttribute(item->added)
                + (item->toolbar ? " PERSONAL_TOOLBAR_FOLDER=\"true\"" : "") + '>' + Escaped(item->name) + "</H3>\n";
            WriteDescription(out, *item, level);
            WriteIndent(out, level);
            out += "<DL><p>\n";
            pending.emplace_back(nullptr, level);
            for (auto child = item->children.rbegin(); child != item->children.rend(); ++child)
                pending.emplace_back(&*child, level + 1);
        } else {
            const QByteArray keyword
                = item->keyword.isEmpty() ? QByteArray() : " SHORTCUTURL=\"" + Escaped(item->keyword) + '"';
            out += "<DT><A HREF=\"" + Escaped(item->url.toString(QUrl::FullyEncoded)) + '"'
                + AddDateAttribute(item->added) + keyword + '>' + Escaped(item->name) + "</A>\n";
            WriteDescription(out, *item, level);
        }
    }
    out += "</DL><p>\n";
    return out;
}
