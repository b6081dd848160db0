#pragma once

// The real engine's adapter on its own, shown, on pages from a loopback
// server: what the engine tests start from.

#include "LoopbackServer.h"
#include "TestUtil.h"

#include "engine/WebEngineAdapter.h"

#include <QSignalSpy>
#include <QSize>
#include <QWidget>

#include <memory>

struct EngineFixture {
    LoopbackServer server;
    std::unique_ptr<WebEngineAdapter> engine = std::make_unique<WebEngineAdapter>();
    QSignalSpy navigations{engine.get(), &HtmlEngine::BeforeNavigate2};
    QSignalSpy completes{engine.get(), &HtmlEngine::DownloadComplete};

    explicit EngineFixture(QSize viewSize = {400, 300})
    {
        engine->view()->resize(viewSize);
        engine->view()->show();
    }

    // Waits until a load has ended since completes held before.
    bool waitForLoad(qsizetype before, int timeout = 20000)
    {
        return WaitUntil([&] { return completes.size() > before; }, timeout);
    }

    // Navigates to address (as a person would type it) and waits for the load to end.
    bool navigateAndWait(const QString &address, int timeout = 20000)
    {
        const qsizetype before = completes.size();
        engine->Navigate(address);
        return waitForLoad(before, timeout);
    }

    QVariant evaluate(const QString &script) { return evaluateJavaScriptSync(engine->page(), script); }
};

// A Qt Test object whose cases each start from a fresh EngineFixture (init()
// calls startEngine(), cleanup() stopEngine()); the cases name its parts
// plainly.
class EngineCase : public QObject {
protected:
    void startEngine(QSize viewSize = {400, 300})
    {
        fixture = std::make_unique<EngineFixture>(viewSize);
        server = &fixture->server;
        engine = fixture->engine.get();
        navigations = &fixture->navigations;
        completes = &fixture->completes;
    }
    void stopEngine()
    {
        server = nullptr;
        engine = nullptr;
        navigations = completes = nullptr;
        fixture.reset();
    }

    std::unique_ptr<EngineFixture> fixture;
    LoopbackServer *server = nullptr;
    WebEngineAdapter *engine = nullptr;
    QSignalSpy *navigations = nullptr;
    QSignalSpy *completes = nullptr;
};
