// The floor for the start-up, memory and idle benchmarks: the least a Qt
// WebEngine browser can be. One QWebEngineView in a window, loading the one
// address given on the command line, nothing else. Its view is the size of
// the browser's page area, so both render the same amount of page.

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char **argv)
{
    // Chromium refuses to run its sandbox as root; every other user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWebEngineView view;
    const QStringList arguments = QCoreApplication::arguments();
    const int width = arguments.value(2, QStringLiteral("667")).toInt();
    const int height = arguments.value(3, QStringLiteral("490")).toInt();
    view.resize(width, height);
    view.load(QUrl::fromUserInput(arguments.value(1)));
    view.show();
    return app.exec();
}
