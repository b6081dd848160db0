#pragma once

#include "mainwindow/MainServices.h"
#include "mainwindow/WindowFeature.h"

#include "engine/EngineRequests.h"

#include <memory>

class DialogPrompts;
class NavigationFeature;
class PageQuestions;
class PromptMemory;
class WebPrompts;
class WindowOrigin;

// The web's questions to the person about this window's page: sign-in,
// certificates, permissions and handing an address to another program,
// asked one at a time by PageQuestions, which this feature feeds with the
// engine's requests and whose answers it gives back to the engine.
class PageQuestionsFeature final : public WindowFeature {
    Q_OBJECT

public:
    PageQuestionsFeature(
        WindowHost &host, const MainServices &services, NavigationFeature &navigation, WindowOrigin &origin);
    ~PageQuestionsFeature() override;

private:
    WebPrompts &prompts(const MainServices &services);
    PromptMemory &promptMemory(const MainServices &services);
    void WebBrowser1CertificateError(UntrustedCertificate certificate);
    void WebBrowser1ExternalLink(const QString &url);

    NavigationFeature &m_navigation;
    DesktopLauncher &m_launcher;
    // A window given no shared answerer or memory asks with dialogs and
    // remembers alone.
    std::unique_ptr<DialogPrompts> m_ownPrompts;
    std::unique_ptr<PromptMemory> m_ownPromptMemory;
    // Goes before the answerer and memory it asks.
    std::unique_ptr<PageQuestions> m_questions;
};
