#pragma once

#include <QTimer>
#include <QWidget>

// Tells a screen reader a short phrase that no focused control says: that a
// page has finished loading, as web browsers do (the person hears the page's
// title after following a link), that a search found nothing, what a panel
// just opened is. Qt 6.4 has no announcement event, so this is a
// notification that appears for a few seconds (a screen reader speaks a
// notification as it appears); it is one pixel, draws nothing and takes no
// clicks, so nobody else sees it. It speaks from the window it sits in.
class PageAnnouncer final : public QWidget {
    Q_OBJECT

public:
    explicit PageAnnouncer(QWidget *parent);
    // An announcer for window, in a holder of its own that stays shown: the
    // announcer shown or hidden straight in the window would have the window
    // lay out all its bars and panels again each time.
    static PageAnnouncer *inHolder(QWidget *window);

    void announce(const QString &text);
    QString text() const { return m_text; }

    // How long the notification stays; another announcement replaces it.
    static constexpr int ShownMsecs = 5000;

private:
    QString m_text;
    QTimer m_hide;
};
