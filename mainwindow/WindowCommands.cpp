#include "mainwindow/WindowCommands.h"

#include "ui_Main.h"

#include <QAction>

WindowCommands::WindowCommands(WindowHost &host, Ui::TMainForm &ui, std::function<void()> openWindow)
    : WindowFeature(host)
{
    QWidget *window = host.window();
    if (openWindow) {
        m_newWindow = new QAction(tr("New Window"), window);
        m_newWindow->setObjectName(QStringLiteral("NewWindow1"));
        m_newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        ui.File1->insertAction(ui.File1->actions().value(0), m_newWindow);
        handle(m_newWindow, &QAction::triggered, [openWindow = std::move(openWindow)] { openWindow(); });
    }
    // Not in the menu: File has Exit, and the close box is the window's own.
    m_closeWindow = new QAction(tr("Close Window"), window);
    m_closeWindow->setObjectName(QStringLiteral("CloseWindow1"));
    m_closeWindow->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    window->addAction(m_closeWindow);
    // Queued: the window may go, and its actions with it, once the key's
    // handling is over.
    connect(m_closeWindow, &QAction::triggered, window, &QWidget::close, Qt::QueuedConnection);
}
