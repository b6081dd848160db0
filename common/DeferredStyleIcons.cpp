#include "common/DeferredStyleIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <functional>
#include <memory>
#include <optional>

namespace {

// An icon made by make() on first use; copies share what it made.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_made(std::make_shared<Made>(Made{std::move(make), std::nullopt}))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Asked in the screen's pixels; an icon is asked in the window's.
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    QIcon &icon()
    {
        if (!m_made->icon)
            m_made->icon = m_made->make();
        return *m_made->icon;
    }

    std::shared_ptr<Made> m_made;
};

} // namespace

DeferredStyleIcons::DeferredStyleIcons(QStyle *base)
    : QProxyStyle(base)
{ }

QIcon DeferredStyleIcons::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The option lives only as long as this call: what the styles read of it
    // (the direction, the palette) is kept.
    std::optional<QStyleOption> kept;
    if (option)
        kept = *option;
    return QIcon(new DeferredIconEngine(
        [style = QPointer<QStyle>(baseStyle()), icon, kept, widget = QPointer<const QWidget>(widget)] {
            return style ? style->standardIcon(icon, kept ? &*kept : nullptr, widget.data()) : QIcon();
        }));
}
