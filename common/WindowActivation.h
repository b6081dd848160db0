#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a window's activation steps when it becomes active at its first show
// and whenever it takes over from another of the program's own forms (such
// as the About box); not when it comes back from a message box, a system
// dialog or another application.
class FormActivationWatcher final : public QObject {
    Q_OBJECT

public:
    FormActivationWatcher(QWidget *window, std::function<void()> onActivate);

    // Marks a top-level window as one of the program's own forms.
    static void markAsOwnForm(QWidget *form);
    static bool isOwnForm(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_onActivate;
    bool m_lastOtherWasOwnForm = false;
    bool m_activatedBefore = false;
};
