#pragma once

#include "engine/HtmlEngine.h"
#include "mainwindow/MainServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class DownloadManager;
class EngineSession;
class HtmlEngine;
class HtmlEngine;
class TMainForm;

// The program's main windows: each with an engine of its own in the shared
// profile, its own history and address list, and the shared services. A page's
// request for a new window opens a whole main window; a window deletes itself
// when closed, and the program ends with its last window. Downloads of any
// window's page go to the downloads, when given, with that window as the
// parent of the save question; addresses a later start of the program hands
// over open here too.
class BrowserWindows final : public QObject {
    Q_OBJECT

public:
    BrowserWindows(EngineSession &session, MainServices services, MainSettings settings,
        DownloadManager *downloads = nullptr, QObject *parent = nullptr);
    ~BrowserWindows() override;

    // A window that opens address as if typed there, or the start page when
    // address is empty.
    TMainForm *openWindow(const QString &address = {});
    // Opens each address in a window of its own and brings the last forward.
    void openAddresses(const QStringList &addresses);

    QList<TMainForm *> windows() const;
    // File, Exit: every window closes, each asking its page first.
    void quit();

    // What a later start of the program asked for: its addresses, each in a
    // window of its own, or with none, the last window brought forward (a new
    // one when none is open).
    void handOver(const QStringList &addresses);

signals:
    void windowOpened(TMainForm *window);

private:
    TMainForm *makeWindow(MainSettings settings, std::unique_ptr<HtmlEngine> engine);
    HtmlEngine *openScriptWindow(TMainForm *opener, NewWindowPlace place);
    static bool openedOnlyForThis(const TMainForm &window);
    // The open window whose engine it is, or null.
    TMainForm *windowOf(const HtmlEngine *engine) const;

    EngineSession &m_session;
    MainServices m_services;
    MainSettings m_settings;
    QList<QPointer<TMainForm>> m_windows;
    // Windows taken off the screen because a page opened them only for a
    // download; each goes once its download is handed over.
    QList<QPointer<TMainForm>> m_openedForDownloads;
};
