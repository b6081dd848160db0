// Serves a few fixed pages on 127.0.0.1 for the end-to-end run of the browser.
//
// Prints the port it listens on as the first line of stdout, then the path of
// every request it answers, one per line, as it comes. Quits when its stdin
// closes (so it never outlives the script that started it) or on SIGTERM.

#include "LoopbackServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    LoopbackServer server;
    server.page(QStringLiteral("/first.html"),
        "<!DOCTYPE html><html><head><title>First page</title></head><body>"
        "<h1>First page</h1>"
        "<p>Links from here:</p><ul>"
        "<li><a href=\"/second.html\">Second page</a></li>"
        "<li><a href=\"/third.html\">Third page</a></li>"
        "<li><a href=\"/first.html#top\">This page, top</a></li>"
        "<li><a href=\"http://127.0.0.1:1/nowhere.html\">Nowhere</a></li>"
        "<li><a href=\"mailto:someone@example.org\">Mail someone</a></li>"
        "</ul></body></html>");
    server.page(QStringLiteral("/second.html"),
        "<!DOCTYPE html><html><head><title>Second page</title></head><body>"
        "<h1>Second page</h1><p><a href=\"/first.html\">Back to the first page</a></p>"
        "</body></html>");
    server.page(QStringLiteral("/third.html"),
        "<!DOCTYPE html><html><head><title>Third page</title></head><body><h1>Third page</h1></body></html>");

    std::printf("%d\n", server.url(QStringLiteral("/")).port());
    std::fflush(stdout);

    // The server keeps its log in a list; whatever is new there goes out.
    qsizetype logged = 0;
    QTimer logTimer;
    QObject::connect(&logTimer, &QTimer::timeout, [&] {
        for (; logged < server.requests.size(); ++logged)
            std::printf("%s\n", qPrintable(server.requests.at(logged)));
        std::fflush(stdout);
    });
    logTimer.start(10);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });

    // SIGTERM keeps its default action: there is nothing to save on the way out.
    return app.exec();
}
