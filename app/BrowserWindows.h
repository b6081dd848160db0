#pragma once

#include "mainwindow/MainServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

class EngineProfile;
class TMainForm;
class WebEngineAdapter;

// The program's main windows: each with an engine of its own in the shared
// profile, its own history and address list, and the shared services. A page's
// request for a new window opens a whole main window; a window deletes itself
// when closed, and the program ends with its last window.
class BrowserWindows final : public QObject {
    Q_OBJECT

public:
    BrowserWindows(EngineProfile &profile, MainServices services, MainSettings settings, QObject *parent = nullptr);
    ~BrowserWindows() override;

    // A window that opens address as if typed there, or the start page when
    // address is empty.
    TMainForm *openWindow(const QString &address = {});
    // Opens each address in a window of its own and brings the last forward.
    void openAddresses(const QStringList &addresses);

    QList<TMainForm *> windows() const;

signals:
    void windowOpened(TMainForm *window);

private:
    TMainForm *makeWindow(MainSettings settings);
    WebEngineAdapter *openScriptWindow();

    EngineProfile &m_profile;
    MainServices m_services;
    MainSettings m_settings;
    QList<QPointer<TMainForm>> m_windows;
};
