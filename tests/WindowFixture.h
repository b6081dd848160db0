#pragma once

#include "FakeEngine.h"
#include "ModalDriver.h"
#include "WindowParts.h"
#include "WindowUtil.h"

#include <QComboBox>
#include <QTest>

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
struct Fixture : WindowParts<FakeEngine> {
    MainSettings settings = TestSettings();

    explicit Fixture(const std::function<void(Fixture &)> &beforeCreate = {})
    {
        if (beforeCreate)
            beforeCreate(*this);
        makeWindow(settings);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window did not become active");
        QTRY_VERIFY_WITH_TIMEOUT(!engine.navigations.isEmpty(), 5000);
    }
    ~Fixture() { window.reset(); }

    // Types text into the address box and presses Enter.
    void typeAddress(const QString &text) { EnterAddress(*find<QComboBox>("URLs"), text); }

    // Puts the focus in the fake page, which takes it as the real one does.
    [[nodiscard]] bool focusPage()
    {
        engine.view()->setFocusPolicy(Qt::StrongFocus);
        return FocusPage(*engine.view());
    }

    template <typename T> T *find(const char *name) const
    {
        auto *child = window->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control named %s", name);
        return child;
    }
};

} // namespace
