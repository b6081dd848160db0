#include "common/DisplayText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextDocument>

#include <unicode/uspoof.h>

#include <memory>

namespace {

constexpr char16_t Ellipsis = u'\u2026';
constexpr char32_t ReplacementCharacter = U'\uFFFD';

// ICU's spoof checker, set up once: a label passes when it keeps to one
// script (or one of the usual Latin with CJK mixes), mixes no number systems,
// holds no invisible characters and only characters recommended for
// identifiers. Checks on a configured checker may run at the same time.
class SpoofChecker final {
public:
    SpoofChecker()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_checker.reset(uspoof_open(&status));
        uspoof_setChecks(m_checker.get(),
            USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS | USPOOF_CHAR_LIMIT, &status);
        uspoof_setRestrictionLevel(m_checker.get(), USPOOF_HIGHLY_RESTRICTIVE);
        uspoof_setAllowedChars(m_checker.get(), uspoof_getRecommendedSet(&status), &status);
        if (U_FAILURE(status))
            m_checker.reset();
    }

    // Whether label may be shown in Unicode: it passes the checks, and it is
    // not made of characters that all look like Latin letters, digits or
    // hyphens (a Cyrillic "аррӏе" passes the checks, being of one script,
    // but reads as "apple").
    bool safeToShow(const QString &label) const
    {
        if (!m_checker)
            return false;
        const auto *text = reinterpret_cast<const UChar *>(label.utf16());
        const auto length = static_cast<int32_t>(label.size());
        UErrorCode status = U_ZERO_ERROR;
        const int32_t failed = uspoof_check2(m_checker.get(), text, length, nullptr, &status);
        if (U_FAILURE(status) || failed != 0)
            return false;
        UChar skeleton[256];
        const int32_t skeletonLength
            = uspoof_getSkeleton(m_checker.get(), 0, text, length, skeleton, std::size(skeleton), &status);
        if (U_FAILURE(status))
            return false;
        for (int32_t i = 0; i < skeletonLength; ++i) {
            if (skeleton[i] > 0x7f)
                return true;
        }
        return false;
    }

private:
    struct Close {
        void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
    };
    std::unique_ptr<USpoofChecker, Close> m_checker;
};

const SpoofChecker &spoofChecker()
{
    static const SpoofChecker checker;
    return checker;
}

QString unicodeLabel(const QString &aceLabel)
{
    if (!aceLabel.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive))
        return aceLabel;
    // Qt leaves a label it cannot decode as it is.
    const QString decoded = QUrl::fromAce(aceLabel.toLatin1(), QUrl::IgnoreIDNWhitelist);
    if (decoded.isEmpty() || decoded.compare(aceLabel, Qt::CaseInsensitive) == 0 || decoded.contains(QLatin1Char('.')))
        return aceLabel;
    return spoofChecker().safeToShow(decoded) ? decoded : aceLabel;
}

void appendPercentEncoded(QString &out, char32_t c)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // UTF-8 by hand: Qt's UTF-32 decoder would take U+FEFF for a byte order mark.
    unsigned char bytes[4];
    int count = 0;
    if (c < 0x80) {
        bytes[count++] = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        bytes[count++] = static_cast<unsigned char>(0xc0 | (c >> 6));
        bytes[count++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        bytes[count++] = static_cast<unsigned char>(0xe0 | (c >> 12));
        bytes[count++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
        bytes[count++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
    } else {
        bytes[count++] = static_cast<unsigned char>(0xf0 | (c >> 18));
        bytes[count++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3f));
        bytes[count++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
        bytes[count++] = static_cast<unsigned char>(0x80 | (c & 0x3f));
    }
    for (int i = 0; i < count; ++i) {
        out += QLatin1Char('%');
        out += QLatin1Char(Hex[bytes[i] >> 4]);
        out += QLatin1Char(Hex[bytes[i] & 0xf]);
    }
}

// The text with its deceptive characters percent-encoded.
QString encodeDeceptive(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        } else if (unit.isSurrogate()) {
            c = ReplacementCharacter;
        }
        if (DisplayText::isDeceptive(c) || c == ReplacementCharacter)
            appendPercentEncoded(out, c);
        else
            out += QStringView(text).mid(i, units);
        i += units - 1;
    }
    return out;
}

// The host with each label shown as host() promises, not yet shortened.
QString unicodeHost(const QString &encodedHost)
{
    QStringList labels = encodedHost.split(QLatin1Char('.'));
    for (QString &label : labels)
        label = unicodeLabel(label);
    return labels.join(QLatin1Char('.'));
}

// The address text as shown: encoded, then shortened. Encoding never makes
// text shorter, so only the start of a long text needs encoding.
QString shownAddress(const QString &text, bool whole = false)
{
    if (whole)
        return encodeDeceptive(text);
    return DisplayText::shortened(encodeDeceptive(text.left(DisplayText::MaxLength + 1)));
}

QString addressText(const QUrl &url, bool whole);

// DisplayText::singleLine of text, stopping once it holds limit UTF-16 units
// (or one more, for a character outside the Basic Multilingual Plane): a
// page may send a title of millions of characters.
QString oneLine(const QString &text, qsizetype limit)
{
    QString line;
    line.reserve(std::min(text.size(), limit + 1));
    bool space = false;
    for (qsizetype i = 0; i < text.size() && line.size() < limit; ++i) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text.at(++i));
        else if (unit.isSurrogate())
            c = ReplacementCharacter;
        if (DisplayText::isBidiControl(c))
            continue;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (control || QChar::isSpace(c)) {
            space = !line.isEmpty();
            continue;
        }
        if (space)
            line += QLatin1Char(' ');
        space = false;
        if (QChar::requiresSurrogates(c)) {
            line += QChar(QChar::highSurrogate(c));
            line += QChar(QChar::lowSurrogate(c));
        } else {
            line += QChar(static_cast<char16_t>(c));
        }
    }
    return line;
}

} // namespace

QString DisplayText::shortened(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype keep = std::max<qsizetype>(maxLength - 1, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(Ellipsis);
}

QString DisplayText::title(const QString &text)
{
    // The embedding and override characters are removed rather than the
    // title wrapped in an isolate (FSI ... PDI): an isolate keeps an override
    // from reaching the text after it, but not from turning the title itself
    // around, so "Inbox" with a right-to-left override before a reversed
    // address would still read as that address wherever a title stands
    // alone (a list column, a menu, a name box). A title's own right-to-left
    // letters still read right to left, within the title.
    return shortened(oneLine(text, MaxLength + 1));
}

QString DisplayText::singleLine(const QString &text)
{
    return oneLine(text, text.size());
}

QString DisplayText::elided(const QString &text, const QFontMetrics &metrics)
{
    return metrics.elidedText(text, Qt::ElideMiddle, metrics.averageCharWidth() * NameWidthInCharacters);
}

QString DisplayText::host(const QString &encodedHost)
{
    return shortened(unicodeHost(encodedHost));
}

QString DisplayText::address(const QUrl &url)
{
    return addressText(url, false);
}

QString DisplayText::wholeAddress(const QUrl &url)
{
    return addressText(url, true);
}

QString DisplayText::wholeAddress(const QString &address)
{
    const QUrl url(address);
    if (url.isValid() && !url.scheme().isEmpty())
        return addressText(url, true);
    return shownAddress(address, true);
}

namespace {
QString addressText(const QUrl &url, bool whole)
{
    if (!url.isValid())
        return shownAddress(url.toString(), whole);
    const QString encodedHost = url.host(QUrl::FullyEncoded);
    QString text;
    if (encodedHost.isEmpty()) {
        text = url.toString(QUrl::RemovePassword);
    } else {
        // Qt would decide for itself which hosts to show in Unicode; the host
        // is put together here, and the rest taken from Qt.
        if (!url.scheme().isEmpty())
            text += url.scheme() + QLatin1Char(':');
        text += QLatin1String("//");
        if (!url.userName().isEmpty())
            text += url.userName() + QLatin1Char('@');
        if (encodedHost.contains(QLatin1Char(':')))
            text += QLatin1Char('[') + encodedHost + QLatin1Char(']');
        else
            text += unicodeHost(encodedHost);
        if (url.port() != -1)
            text += QLatin1Char(':') + QString::number(url.port());
        text += url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }
    return shownAddress(text, whole);
}
} // namespace

QString DisplayText::address(const QString &address)
{
    const QUrl url(address);
    if (url.isValid() && !url.scheme().isEmpty())
        return DisplayText::address(url);
    return shownAddress(address);
}

QString DisplayText::toolTip(const QString &text)
{
    const QString shown = shortened(text);
    return Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal) : shown;
}

bool DisplayText::isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool DisplayText::isDeceptive(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    case QChar::Separator_Space: return c != U' ';
    default: break;
    }
    // Characters that show as nothing or as blank space without being
    // format characters: fillers, joiners and variation selectors.
    return c == U'\u034F' || c == U'\u115F' || c == U'\u1160' || c == U'\u17B4' || c == U'\u17B5'
        || (c >= U'\u180B' && c <= U'\u180F') || c == U'\u2800' || c == U'\u3164' || c == U'\uFFA0'
        || (c >= U'\uFE00' && c <= U'\uFE0F') || (c >= U'\U000E0100' && c <= U'\U000E01EF');
}
