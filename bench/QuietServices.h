#pragma once

#include "desktop/DesktopLauncher.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/MainServices.h"
#include "speech/SpeechVoice.h"
#include "sysinfo/ConnectionQuery.h"
#include "sysinfo/SystemInfo.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

// Services for timing the window on its own: a voice that says nothing, a
// connection and a machine that never change, a desktop that starts nothing.
// None of them costs anything measurable, so what is timed is the window and
// the engine it is given.

class SilentVoice final : public SpeechVoice {
public:
    void SpeakPhrase(const QString &) override { }
};

class FixedConnection final : public ConnectionQuery {
public:
    ConnectionState query() override { return {true, INTERNET_CONNECTION_LAN}; }
};

class FixedSystem final : public SystemInfo {
public:
    QStringList localAddresses() override { return {QStringLiteral("192.0.2.7")}; }
    // Empty, which reads the same in every version of the tree measured.
    OsVersionInfo osVersion() override { return {}; }
};

class IdleLauncher final : public DesktopLauncher {
public:
    void startProgram(const QString &, const QStringList &) override { }
    void openUrl(const QUrl &, Failed) override { }
    void searchFolder(const QString &) override { }
};

// An engine that loads nothing: navigations are raised by the benchmark
// itself through BeforeNavigate2.
class StubEngine final : public HtmlEngine {
public:
    ~StubEngine() override
    {
        if (m_view && !m_view->parent())
            delete m_view;
    }
    // The benchmarks build against the tree before a change too, whose
    // engine may hand the links over in another form.
    template <typename> struct Argument;
    template <typename Class, typename Value> struct Argument<void (Class::*)(Value)> {
        using Type = Value;
    };
    using LinksCallback = Argument<decltype(&HtmlEngine::collectLinks)>::Type;

    QWidget *view() override { return m_view; }
    void Navigate(const QString &) override { }
    void Stop() override { }
    void ExecWB(EngineCommand, ExecOption) override { }
    int QueryStatusWB(EngineCommand) override { return CommandStatus::Supported; }
    bool hasDocument() const override { return false; }
    QUrl url() const override { return {}; }
    QString title() const override { return {}; }
    void findText(const QString &, bool, bool, std::function<void(bool)>) override { }
    void stopFinding() override { }
    void pageSource(std::function<void(QString)>) override { }
    void pageProperties(std::function<void(std::optional<PageProperties>)>) override { }
    void setZoom(const QString &, Done) override { }
    void collectLinks(LinksCallback) override { }
    void print(QPrinter *, std::function<void(bool)>) override { }
    // Not marked override: a tree before the engine made PDFs has no such call.
    void printToPdf(const QPageLayout &, const QPageRanges &, std::function<void(const QByteArray &)>) { }
    double zoomFactor() const override { return 1.0; }
    void setZoomFactor(double) override { }
    void runIsolatedScript(const QString &, std::function<void(const QVariant &)>) override { }
    QUrl showOwnPage(const QString &) override { return {}; }
    QMenu *createStandardContextMenu() override { return new QMenu; }
    void answerPermission(const QUrl &, PagePermission, bool) override { }
    void exitFullScreen() override { }
    void setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)>) override { }

private:
    QPointer<QWidget> m_view = new QWidget;
};

// The quiet services around a given engine.
struct QuietServices {
    SilentVoice voice;
    FixedConnection connection;
    FixedSystem system;
    IdleLauncher launcher;

    MainServices services() { return MainServices{voice, connection, system, launcher}; }
};

// Settings with only the start page; every other one stays empty.
inline MainSettings StartPageOnly(const QString &startPage)
{
    MainSettings settings;
    settings.startPage = startPage;
    return settings;
}
