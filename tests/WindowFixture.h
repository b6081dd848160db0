#pragma once

#include "FakeConnection.h"
#include "FakeEngine.h"
#include "FakeSystem.h"
#include "FakeVoice.h"

#include "mainwindow/Main.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString StartPage = QStringLiteral("http://127.0.0.1:9/start");

// Settings as a build would fix them, with stand-in program paths.
inline MainSettings TestSettings()
{
    return {
        .startPage = StartPage,
        .makerName = QStringLiteral("Ada Maker"),
        .makerMail = QStringLiteral("ada.maker@example.org"),
        .findFolderRoot = QStringLiteral("/srv/find here"),
        .yahooMailUrl = QStringLiteral("http://yahoo-mail.test/"),
        .gmailUrl = QStringLiteral("http://gmail.test/"),
        .calculator = QStringLiteral("/opt/stand-in/calc"),
        .notepad = QStringLiteral("/opt/stand-in/notes"),
        .messenger = QStringLiteral("/opt/stand-in/chat"),
        .mailProgram = QStringLiteral("/opt/stand-in/mail"),
    };
}

// A window with fake services, shown and active, its start page requested.
struct Fixture {
    // The window owns its engine; the test keeps a reference for as long as
    // the window lives.
    std::unique_ptr<FakeEngine> ownedEngine = std::make_unique<FakeEngine>();
    FakeEngine &engine = *ownedEngine;
    FakeVoice voice;
    FakeConnection connection;
    FakeSystem system;
    FakeLauncher launcher;
    MainSettings settings = TestSettings();
    std::unique_ptr<TMainForm> window;

    explicit Fixture(const std::function<void(Fixture &)> &beforeCreate = {})
    {
        if (beforeCreate)
            beforeCreate(*this);
        window = std::make_unique<TMainForm>(
            std::move(ownedEngine), MainServices{voice, connection, system, launcher}, settings);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window did not become active");
        QTRY_VERIFY_WITH_TIMEOUT(!engine.navigations.isEmpty(), 5000);
    }
    ~Fixture() { window.reset(); }

    template <typename T> T *find(const char *name) const
    {
        auto *child = window->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control named %s", name);
        return child;
    }
};

// Answers the next standard error box: remembers its look, then presses OK.
// It stops looking when it goes out of scope.
struct ErrorBoxWatcher {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int seen = 0;
    QObject context;

    void arm()
    {
        QTimer::singleShot(0, &context, [this] { poll(); });
    }
    void poll()
    {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++seen;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        QTimer::singleShot(10, &context, [this] { poll(); });
    }
};

} // namespace
