#include "app/Application.h"

#include "app/ErrorText.h"
#include "app/VantreelError.h"

#include <QIcon>
#include <QMessageBox>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(Title));
    setDesktopFileName(QStringLiteral("org.vantreel.Vantreel"));
    setWindowIcon(QIcon(QStringLiteral(":/vantreel.svg")));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VantreelError &error) {
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("An unexpected error occurred"));
    }
    return false;
}

void Application::showErrorBox(const QString &errorText)
{
    QMessageBox box(
        QMessageBox::Critical, QString::fromLatin1(Title), ErrorBoxText(errorText), QMessageBox::Ok, activeWindow());
    box.exec();
}
