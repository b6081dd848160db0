#pragma once

#include <QString>
#include <QUrl>

class QFontMetrics;

// What our widgets may show of text that comes from outside: a page, the
// engine, a person's typing. Addresses are shown so that they cannot pass for
// another address, and any such text is cut to a length a label can lay out
// at once, whatever a page sends.
class DisplayText final {
public:
    // The most characters of outside text a dialog, label or caption shows.
    static constexpr qsizetype MaxLength = 3000;

    // text itself when it has at most maxLength characters; otherwise its
    // start, ending in "…", maxLength characters in all. A character outside
    // the Basic Multilingual Plane is never cut in two.
    static QString shortened(const QString &text, qsizetype maxLength = MaxLength);

    // The address as it may be shown, shortened:
    // - no password (a user name stays);
    // - an internationalised host label in Unicode only when it is not a
    //   confusable mix of scripts nor a lookalike of a Latin label, otherwise
    //   in its "xn--" form;
    // - bidirectional, invisible and control characters percent-encoded as
    //   UTF-8 ("%E2%80%AE"), so that the shown order and the characters are
    //   those of the address.
    static QString address(const QUrl &url);
    // The same, whole however long: for the address box, which must hold the
    // very address that Enter and Refresh load again.
    static QString wholeAddress(const QString &address);
    static QString wholeAddress(const QUrl &url);
    // The same for an address reported as text; text that is no address has
    // only its characters encoded and is shortened.
    static QString address(const QString &address);

    // A page's title, or a name given to a page, as any of our windows shows
    // it: on one line (see singleLine), shortened. Text shown after a title,
    // an address above all, is laid out as if the title were not there.
    static QString title(const QString &text);
    // text on one line, as the bookmark importer keeps names: bidirectional
    // embeddings, overrides and isolates removed, controls and white space
    // of any kind made one ASCII space, none at either end.
    static QString singleLine(const QString &text);
    // How wide a menu or a list row shows a title or a name, in average
    // characters: an imported name of a thousand characters would make the
    // menu as wide as the screen.
    static constexpr int NameWidthInCharacters = 40;
    // text cut in the middle to NameWidthInCharacters in metrics's font.
    static QString elided(const QString &text, const QFontMetrics &metrics);

    // The host as address() shows it, from its encoded ("xn--") form, shortened.
    static QString host(const QString &encodedHost);

    // A tooltip that shows text as it is, shortened: Qt takes a tooltip for
    // markup whenever its first line looks like some, so such text is
    // escaped.
    static QString toolTip(const QString &text);

    // Whether c is a character that changes text direction, shows as nothing
    // or as blank space other than the ASCII space, or is a control character.
    static bool isDeceptive(char32_t c);
    // Whether c opens or closes an embedding, an override or an isolate
    // (U+202A..U+202E, U+2066..U+2069).
    static bool isBidiControl(char32_t c);
};
