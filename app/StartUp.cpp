#include "app/StartUp.h"

#include <QCoreApplication>
#include <QtGlobal>

void PrepareEngineEnvironment(uid_t effectiveUser, std::FILE *errors)
{
    if (effectiveUser == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Said every time: pages then run with only the operating system
        // between them and the machine, and the person should know.
        std::fputs("vantreel: running as root, so the web engine's sandbox is off (Chromium cannot sandbox pages "
                   "for the root user); run Vantreel as an ordinary user to keep it on.\n",
            errors);
        std::fflush(errors);
    }
    // The page's content reaches screen readers only with this switch, read
    // once when the engine starts; a value the user set is theirs to keep.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
