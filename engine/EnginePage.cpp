#include "engine/EnginePage.h"

#include <QMetaObject>

EnginePage::~EnginePage()
{
    emit closing();
}

bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && type != NavigationTypeRedirect) {
        // Report after returning: listeners update the window, and nothing of
        // ours may run inside the engine's own callback.
        QMetaObject::invokeMethod(
            this, [this, url] { emit navigationRequested(url); }, Qt::QueuedConnection);
    }
    return true;
}
