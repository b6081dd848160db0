#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Answers a modal question as a person would, from inside its event loop:
// once a visible top-level dialog named dialogName shows, act runs on it, once.
// Returns how many dialogs were acted on so far (0 or 1); the watch gives up
// after timeout ms.
inline std::shared_ptr<int> WhenDialogShows(
    const QString &dialogName, std::function<void(QDialog &)> act, int timeout = 20000)
{
    auto acted = std::make_shared<int>(0);
    auto *poll = new QTimer(qApp);
    auto *deadline = new QTimer(poll);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, poll, &QObject::deleteLater);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, dialogName, act, acted] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->isVisible() && dialog->objectName() == dialogName) {
                poll->stop();
                poll->deleteLater();
                ++*acted;
                act(*dialog);
                return;
            }
        }
    });
    poll->start(10);
    deadline->start(timeout);
    return acted;
}

// Clicks the button named buttonName of the dialog named dialogName once it shows.
inline std::shared_ptr<int> ClickWhenShown(const QString &dialogName, const QString &buttonName)
{
    return WhenDialogShows(dialogName, [buttonName](QDialog &dialog) {
        auto *button = dialog.findChild<QPushButton *>(buttonName);
        if (!button)
            qFatal("no button %s", qPrintable(buttonName));
        button->click();
    });
}

// Presses key in the dialog named dialogName once it shows, where the
// keyboard focus is, as a person's key press would arrive.
inline std::shared_ptr<int> PressWhenShown(const QString &dialogName, Qt::Key key)
{
    return WhenDialogShows(dialogName, [key](QDialog &dialog) {
        QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, key);
    });
}
