#pragma once

#include "FakeConnection.h"
#include "FakeSystem.h"
#include "FakeVoice.h"

#include "mainwindow/MainServices.h"

// The fake services every window under test is given, and the one place
// they are made into the window's MainServices. A test adds what its case
// needs (prompts, the store, downloads) to what services() returns.
struct FakeServices {
    FakeVoice voice;
    FakeConnection connection;
    FakeSystem system;
    FakeLauncher launcher;

    MainServices services()
    {
        MainServices services{voice, connection, system, launcher};
        services.engineVersion = QStringLiteral("Web engine: Test Engine 1.0");
        return services;
    }
};
