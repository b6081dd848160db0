#include "downloads/DownloadFileName.h"

#include "common/DisplayText.h"

#include <QChar>
#include <QDir>

#include <algorithm>

namespace {

const auto Fallback = QStringLiteral("download");
constexpr char32_t Ellipsis = U'\u2026';
// An extension is what follows the last dot, when it is this short; a
// longer "extension" is kept in sight all the same by the name's end.
constexpr qsizetype MaxExtensionLength = 32;
// Of a name too long to keep, its end keeps at least this share of the bytes,
// so that an extension and what comes just before it stay.
constexpr qsizetype TailBytes = DownloadFileName::MaxBytes / 3;

qsizetype Utf8Bytes(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

qsizetype Utf8Bytes(const std::u32string &text)
{
    qsizetype bytes = 0;
    for (const char32_t c : text)
        bytes += Utf8Bytes(c);
    return bytes;
}

bool IsBlank(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r';
    }
}

// Blanks become one space each and the removed characters go.
std::u32string Visible(const QString &name)
{
    std::u32string out;
    for (const char32_t c : name.toUcs4()) {
        if (IsBlank(c))
            out += U' ';
        else if (!DownloadFileName::isRemoved(c))
            out += c;
    }
    return out;
}

// The last part of a path that has anything in it.
std::u32string LastPart(const std::u32string &path)
{
    std::u32string last;
    std::u32string part;
    for (const char32_t c : path) {
        if (c == U'/' || c == U'\\') {
            if (!part.empty())
                last = std::exchange(part, {});
        } else {
            part += c;
        }
    }
    return part.empty() ? last : part;
}

std::u32string Tidied(const std::u32string &part)
{
    std::u32string out;
    for (const char32_t c : part) {
        if (c == U' ' && (out.empty() || out.back() == U' '))
            continue;
        out += c;
    }
    // A leading dot hides the file; trailing dots and spaces push the
    // extension out of sight in some views.
    const auto edge = [](char32_t c) { return c == U'.' || c == U' '; };
    const auto first = std::find_if_not(out.begin(), out.end(), edge);
    out.erase(out.begin(), first);
    while (!out.empty() && edge(out.back()))
        out.pop_back();
    return out;
}

std::u32string Shortened(const std::u32string &name)
{
    if (Utf8Bytes(name) <= DownloadFileName::MaxBytes)
        return name;
    const auto dot = name.rfind(U'.');
    const qsizetype extensionBytes
        = dot != std::u32string::npos && dot > 0 && qsizetype(name.size() - dot) <= MaxExtensionLength + 1
        ? Utf8Bytes(name.substr(dot))
        : 0;
    const qsizetype tailBudget = std::max(extensionBytes, TailBytes);
    const qsizetype headBudget = DownloadFileName::MaxBytes - Utf8Bytes(Ellipsis) - tailBudget;

    std::size_t tailStart = name.size();
    for (qsizetype bytes = 0; tailStart > 0 && bytes + Utf8Bytes(name[tailStart - 1]) <= tailBudget;)
        bytes += Utf8Bytes(name[--tailStart]);
    std::size_t headEnd = 0;
    for (qsizetype bytes = 0; headEnd < tailStart && bytes + Utf8Bytes(name[headEnd]) <= headBudget;)
        bytes += Utf8Bytes(name[headEnd++]);
    return name.substr(0, headEnd) + Ellipsis + name.substr(tailStart);
}

} // namespace

bool DownloadFileName::isRemoved(char32_t c)
{
    // What the address bar encodes, and lone halves of surrogate pairs.
    return QChar::category(c) == QChar::Other_Surrogate || DisplayText::isDeceptive(c);
}

QString DownloadFileName::cleaned(const QString &proposedName)
{
    const std::u32string name = Shortened(Tidied(LastPart(Visible(proposedName))));
    if (name.empty())
        return Fallback;
    return QString::fromUcs4(name.data(), qsizetype(name.size()));
}

QString DownloadFileName::pathIn(const QString &folder, const QString &proposedName)
{
    // Not QDir::filePath: it takes a name that starts with ":" for a path of
    // Qt's resources and returns it as it is, outside the folder.
    const QString base = QDir::cleanPath(folder);
    return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + cleaned(proposedName);
}
