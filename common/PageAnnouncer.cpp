/*
 * Has a screen reader speak a phrase by showing a one-pixel widget whose accessible name is that
 * phrase. announce() stores the text, reports the name change and shows the widget, and a
 * single-shot timer hides it again. The accessibility interface, made by a factory registered with
 * the first announcer, reads the stored text back when it is asked for the name.
 */
#include "common/PageAnnouncer.h"

#include "common/DisplayText.h"

#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(PageAnnouncer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<PageAnnouncer *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *MakeAnnouncerAccessible(const QString &className, QObject *object)
{
    // Qt tries the factories with each class name up the inheritance chain; null passes the
    // question on.
    if (className == QLatin1String("PageAnnouncer"))
        return new AnnouncerAccessible(static_cast<PageAnnouncer *>(object));
    return nullptr;
}

} // namespace

PageAnnouncer::PageAnnouncer(QWidget *parent)
    : QWidget(parent)
{
    // A static's initialiser runs once per process, so later announcers don't register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAnnouncerAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("PageAnnouncer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownMsecs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

PageAnnouncer *PageAnnouncer::inHolder(QWidget *window)
{
    auto *holder = new QWidget(window);
    holder->setObjectName(QStringLiteral("PageAnnouncerHolder"));
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder->setFocusPolicy(Qt::NoFocus);
    holder->setGeometry(0, 0, 1, 1);
    holder->show();
    return new PageAnnouncer(holder);
}

void PageAnnouncer::announce(const QString &text)
{
    m_text = DisplayText::shortened(text.simplified());
    if (m_text.isEmpty())
        return;
    // Shown anew each time: the screen reader speaks on the change to
    // "showing".
    hide();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    raise();
    show();
    // Starting a running timer restarts it, so a new phrase gets its full 5000 ms even when the
    // one before was about to hide.
    m_hide.start();
}
