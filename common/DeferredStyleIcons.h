#pragma once

#include <QProxyStyle>

// The application's style, whose standard icons (a bar's extension arrow, a
// message box's sign) are made when first drawn rather than when asked for.
// A menu bar asks for its extension arrow as it is built, and the style's
// icon reads a PNG by file name, which loads every image plug-in (and
// Qt SVG with them) to ask each about the format: at start, for an arrow
// shown only once a bar is too narrow for its items. Everything else is the
// style as it is.
class DeferredStyleIcons final : public QProxyStyle {
    Q_OBJECT

public:
    // Over base, which it takes and owns.
    explicit DeferredStyleIcons(QStyle *base);

    QIcon standardIcon(
        StandardPixmap icon, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
};
