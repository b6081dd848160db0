#pragma once

#include "FakeConnection.h"
#include "FakeSystem.h"
#include "FakeVoice.h"
#include "LoopbackServer.h"
#include "TestApplication.h"

#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// The window with the real engine on pages from a loopback server, and a
// watcher that answers every modal box (ours or a page's) as a person would.
struct RealWindow {
    LoopbackServer server;
    // The window owns its engine; the reference lasts as long as the window.
    std::unique_ptr<WebEngineAdapter> ownedEngine = std::make_unique<WebEngineAdapter>();
    WebEngineAdapter &engine = *ownedEngine;
    FakeVoice voice;
    FakeConnection connection;
    FakeSystem system;
    FakeLauncher launcher;
    std::unique_ptr<TMainForm> window;
    QSignalSpy loads{&engine, &HtmlEngine::DownloadComplete};
    QSignalSpy reports{&engine, &HtmlEngine::BeforeNavigate2};
    QStringList boxes; // texts of the modal boxes answered
    QTimer answerer;

    explicit RealWindow(const std::function<void(LoopbackServer &)> &pages)
    {
        server.page(QStringLiteral("/start"), "<html><head><title>start</title></head><body>start</body></html>");
        pages(server);
        MainSettings settings;
        settings.startPage = server.url(QStringLiteral("/start")).toString();
        window = std::make_unique<TMainForm>(
            std::move(ownedEngine), MainServices{voice, connection, system, launcher}, settings);
        answerer.setInterval(20);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            } else if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                boxes << dialog->windowTitle();
                dialog->reject();
            } else if (auto *page = window->findChild<QDialog *>(QStringLiteral("pageDialog"));
                       page && page->isVisible()) {
                // A page's own dialog leaves the window usable, so it is not modal.
                boxes << page->windowTitle();
                page->reject();
            }
        });
        answerer.start();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || !waitForLoad())
            qWarning("the start page did not load");
    }
    ~RealWindow() { window.reset(); }

    QComboBox *urls() const { return window->findChild<QComboBox *>(QStringLiteral("URLs")); }

    bool waitForLoad(int timeout = 20000)
    {
        const qsizetype before = loads.size();
        return WaitUntil([&] { return loads.size() > before; }, timeout);
    }

    // Types text into the address box and presses Enter; waits until the
    // engine has finished a load or a box has been answered, or a while.
    void typeAndEnter(const QString &text)
    {
        QLineEdit *edit = urls()->lineEdit();
        edit->setFocus();
        urls()->setEditText(text);
        waitForOutcome([&] { QTest::keyClick(urls(), Qt::Key_Return); });
    }

    template <typename Action> void waitForOutcome(Action act, int timeout = 10000)
    {
        const qsizetype loadsBefore = loads.size();
        const qsizetype boxesBefore = boxes.size();
        act();
        // Some texts start no load and raise no box (a script run in the page).
        WaitUntil([&] { return loads.size() > loadsBefore || boxes.size() > boxesBefore; }, timeout);
        QTest::qWait(50);
    }

    // The history holds no address twice (letter case ignored), its index is
    // valid, and the address list holds no address twice.
    QString inconsistency() const
    {
        const VisitHistory &history = window->history();
        QSet<QString> seen;
        for (const QString &address : history.visited()) {
            if (seen.contains(address.toCaseFolded()))
                return QStringLiteral("history holds %1 twice").arg(address);
            seen.insert(address.toCaseFolded());
        }
        if (history.count() == 0 ? history.visitIndex() != -1
                                 : history.visitIndex() < 0 || history.visitIndex() >= history.count())
            return QStringLiteral("history index %1 of %2").arg(history.visitIndex()).arg(history.count());
        QSet<QString> listed;
        for (int i = 0; i < urls()->count(); ++i) {
            if (listed.contains(urls()->itemText(i).toCaseFolded()))
                return QStringLiteral("address list holds %1 twice").arg(urls()->itemText(i));
            listed.insert(urls()->itemText(i).toCaseFolded());
        }
        return {};
    }
};
