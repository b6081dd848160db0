#pragma once

#include "app/Application.h"
#include "app/StartUp.h"

#include "TestUtil.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>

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
