#pragma once

#include "FakeConnection.h"
#include "FakeSystem.h"
#include "FakeVoice.h"

#include "mainwindow/Main.h"

#include <memory>

// A window's parts as the fixtures give them: an engine of type Engine, which
// the window owns (the test keeps a reference for as long as the window
// lives), and fake services.
template <typename Engine> struct WindowParts {
    std::unique_ptr<Engine> ownedEngine = std::make_unique<Engine>();
    Engine &engine = *ownedEngine;
    FakeVoice voice;
    FakeConnection connection;
    FakeSystem system;
    FakeLauncher launcher;
    std::unique_ptr<TMainForm> window;

    void makeWindow(const MainSettings &settings)
    {
        window = std::make_unique<TMainForm>(
            std::move(ownedEngine), MainServices{voice, connection, system, launcher}, settings);
    }
};
