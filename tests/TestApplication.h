#pragma once

#include "app/Application.h"
#include "app/StartUp.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>

// Waits in a running event loop until done() holds or timeout ms pass.
// QTest::qWaitFor's short slices of event processing starve the engine's own
// work, which costs a page load seconds instead of milliseconds.
inline bool WaitUntil(const std::function<bool()> &done, int timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

// Runs a Qt Test object inside the program's own application object, so that
// exceptions leaving a handler reach the standard error box as they do in the
// program.
#define VANTREEL_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        PrepareEngineEnvironment();                                                                                    \
        Application app(argc, argv);                                                                                   \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
