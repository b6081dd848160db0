#pragma once

#include "LoopbackServer.h"
#include "ModalDriver.h"
#include "TestApplication.h"
#include "WindowParts.h"
#include "WindowUtil.h"

#include "engine/WebEngineAdapter.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The window with the real engine on pages from a loopback server, and
// drivers that answer every modal box (ours or a page's) as a person would.
struct RealWindow : WindowParts<WebEngineAdapter> {
    LoopbackServer server;
    QSignalSpy loads{&engine, &HtmlEngine::DownloadComplete};
    QSignalSpy reports{&engine, &HtmlEngine::BeforeNavigate2};
    bool started = false; // shown, with the start page loaded
    QStringList boxes; // texts of the modal boxes answered
    ModalDriver modalBoxes{ActiveModal,
        [this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                boxes << box->text();
                box->accept();
            } else {
                boxes << dialog.windowTitle();
                dialog.reject();
            }
        },
        ModalDriver::Times::Every};
    // A page's own dialog leaves the window usable, so it is not modal. It
    // is refused ("Cancel", "Stay") unless the test says otherwise.
    bool acceptPageDialogs = false;
    ModalDriver pageDialogs{QStringLiteral("pageDialog"),
        [this](QDialog &page) {
            boxes << page.windowTitle();
            if (acceptPageDialogs)
                page.accept();
            else
                page.reject();
        },
        ModalDriver::Times::Every};

    explicit RealWindow(const std::function<void(LoopbackServer &)> &pages)
    {
        server.page(QStringLiteral("/start"), "<html><head><title>start</title></head><body>start</body></html>");
        pages(server);
        MainSettings settings;
        settings.startPage = server.url(QStringLiteral("/start")).toString();
        makeWindow(settings);
        window->show();
        started = QTest::qWaitForWindowExposed(window.get()) && waitForLoad();
        if (!started)
            qWarning("the start page did not load");
    }
    ~RealWindow() { window.reset(); }

    QComboBox *urls() const { return window->findChild<QComboBox *>(QStringLiteral("URLs")); }
    QString addressBox() const { return urls()->currentText(); }
    QStringList addressList() const { return ItemTexts(*urls()); }
    QString statusBar() const { return window->findChild<QLabel *>(QStringLiteral("StatusPanel"))->text(); }

    bool waitForLoad(int timeout = 20000)
    {
        const qsizetype before = loads.size();
        return WaitUntil([&] { return loads.size() > before; }, timeout);
    }

    // Puts text into the address box as pasted (any text, of any length) and
    // presses Enter; waits until the engine has finished a load or a box has
    // been answered, or a while.
    void typeAndEnter(const QString &text)
    {
        waitForOutcome([&] { EnterAddress(*urls(), text, Entry::Pasted); });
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
