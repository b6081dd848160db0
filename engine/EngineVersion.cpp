/*
 * Formats the run-time Qt WebEngine and Chromium versions into one line for display.
 */
#include "engine/EngineVersion.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

QString EngineVersionLine()
{
    return QStringLiteral("Web engine: Qt WebEngine %1 (Chromium %2)")
        .arg(QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion()));
}
