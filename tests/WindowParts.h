#pragma once

#include "FakeServices.h"

#include "mainwindow/Main.h"

#include <functional>
#include <memory>

// A window's parts as the fixtures give them: an engine of type Engine, which
// the window owns (the test keeps a reference for as long as the window
// lives), and fake services. The one place a test builds a TMainForm.
template <typename Engine> struct WindowParts : FakeServices {
    std::unique_ptr<Engine> ownedEngine = std::make_unique<Engine>();
    Engine &engine = *ownedEngine;
    std::unique_ptr<TMainForm> window;
    // What a test adds to the fake services (the store, the reader...).
    std::function<void(MainServices &)> addServices;

    void makeWindow(const MainSettings &settings)
    {
        MainServices given = services();
        if (addServices)
            addServices(given);
        window = std::make_unique<TMainForm>(std::move(ownedEngine), given, settings);
    }
};
