#pragma once

#include "mainwindow/MainServices.h"

#include <QEvent>
#include <QMainWindow>

#include <memory>

namespace Ui {
class TMainForm;
}
class QAction;
class QLabel;

// The browser's one main window: address box, navigation and launch bars,
// the page view, progress panel, status bar and the three panels floating
// over the page. It turns the user's commands into calls on its services and
// keeps the controls in step with the engine's events.
class TMainForm final : public QMainWindow {
    Q_OBJECT

public:
    // Posted by the window to itself when created; opens the start page once
    // the event loop runs.
    static constexpr auto WM_STARTPAGE = static_cast<QEvent::Type>(0x1400);

    TMainForm(MainServices services, MainSettings settings, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Navigates the engine to the text of the address box.
    void GoToAddress();

    bool promoteAddress() const { return PromoteAddress; }

protected:
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpControls();
    void connectCommands();

    void FormCreate();
    void FormActivate();
    void openStartPage();

    void ViewToggle(QAction *item, QWidget *target);
    void Exit1Click();
    void Stop2Click();
    void Refresh2Click();

    std::unique_ptr<Ui::TMainForm> ui;
    MainServices m_services;
    MainSettings m_settings;
    QLabel *m_statusPanel = nullptr;

    bool PromoteAddress = false;
    bool m_startPageDue = false;
};
