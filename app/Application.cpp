#include "app/Application.h"

#include "common/ErrorBox.h"
#include "common/ProgramName.h"

#include <QIcon>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(ProgramName));
    setDesktopFileName(QStringLiteral("org.vantreel.Vantreel"));
    setWindowIcon(QIcon(QStringLiteral(":/vantreel.svg")));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
    return false;
}
