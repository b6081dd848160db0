#include "mainwindow/WindowPlace.h"

QRect CascadeFrom(QRect from, int step, const QRect &available, const QList<QPoint> &taken)
{
    if (!available.isValid())
        return from.translated(step, step);
    QRect place = FitToScreen(from, available);
    for (qsizetype tries = 0; tries <= taken.size(); ++tries) {
        place.translate(step, step);
        if (!available.contains(place)) {
            // A window near the screen's size would only ever go back to
            // the corner, exactly over the first: it gives up the part that
            // would leave the screen while it keeps half the screen.
            const QRect kept = place.intersected(available);
            if (kept.width() >= available.width() / 2 && kept.height() >= available.height() / 2)
                place = kept;
            else
                place.moveTopLeft(available.topLeft());
        }
        if (!taken.contains(place.topLeft()))
            break;
    }
    return FitToScreen(place, available);
}
