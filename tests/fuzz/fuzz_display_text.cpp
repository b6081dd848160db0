// Property: a shown address or host holds no bidi, invisible or control character and fits MaxLength; a shown title no bidi control nor control character; a cut never halves a character.
#include "FuzzInput.h"

#include "common/DisplayText.h"

namespace {

void checkShown(const QString &shown, const char *what, const QString &reported)
{
    FuzzInput::check(shown.size() <= DisplayText::MaxLength, what, reported);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar unit = shown.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, shown.at(i + 1));
            ++i;
        } else if (unit.isSurrogate()) {
            FuzzInput::broken(what, QStringLiteral("lone surrogate shown for: ") + reported);
        }
        if (DisplayText::isDeceptive(c))
            FuzzInput::broken(what,
                QStringLiteral("U+%1 shown for: ").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')) + reported);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzInput::text(data, size);

    checkShown(DisplayText::address(text), "address from text", text);
    const QUrl url(text);
    checkShown(DisplayText::address(url), "address from URL", text);
    // Callers pass the host as QUrl gives it, in its encoded form.
    checkShown(DisplayText::host(url.host(QUrl::FullyEncoded)), "host", text);
    const QString title = DisplayText::title(text);
    FuzzInput::check(title.size() <= DisplayText::MaxLength, "title fits", text);
    for (const char32_t c : title.toUcs4()) {
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        FuzzInput::check(!control && !DisplayText::isBidiControl(c), "title without bidi or control characters", text);
    }

    // The length comes from the text, so that cuts fall everywhere in it.
    const qsizetype maxLength = text.isEmpty() ? 0 : text.at(0).unicode() % (text.size() + 2);
    const QString shortened = DisplayText::shortened(text, maxLength);
    if (text.size() <= maxLength) {
        FuzzInput::check(shortened == text, "short text unchanged", text);
    } else {
        FuzzInput::check(shortened.size() <= std::max<qsizetype>(maxLength, 1), "cut to its length", text);
        FuzzInput::check(shortened.endsWith(QChar(u'\u2026')), "cut ends in an ellipsis", text);
        const QString kept = shortened.chopped(1);
        FuzzInput::check(text.startsWith(kept), "cut keeps the start", text);
        FuzzInput::check(kept.isEmpty() || !kept.back().isHighSurrogate() || !text.at(kept.size()).isLowSurrogate(),
            "cut never halves a character", text);
    }
    return 0;
}
