#pragma once

#include <QString>
#include <QUrl>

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
    // The same for an address reported as text; text that is no address has
    // only its characters encoded and is shortened.
    static QString address(const QString &address);

    // The host as address() shows it, from its encoded ("xn--") form, shortened.
    static QString host(const QString &encodedHost);

    // A tooltip that shows text as it is, shortened: Qt takes a tooltip for
    // markup whenever its first line looks like some, so such text is
    // escaped.
    static QString toolTip(const QString &text);

    // Whether c is a character that changes text direction, shows as nothing
    // or as blank space other than the ASCII space, or is a control character.
    static bool isDeceptive(char32_t c);
};
