#include "app/StartUp.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

void PrepareEngineEnvironment()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The page's content reaches screen readers only with this switch, read
    // once when the engine starts; a value the user set is theirs to keep.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
