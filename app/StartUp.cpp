#include "app/StartUp.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

void PrepareEngineEnvironment()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
