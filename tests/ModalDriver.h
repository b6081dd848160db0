#pragma once

// The one way tests answer a box as a person would: a modal one the code
// under test holds open with exec(), or a page's dialog that leaves its
// window usable. A box that does not come within its time fails the test
// (QVERIFY_ANSWERED) and whatever modal box is up instead is closed, so
// that a test never hangs on it.

#include "TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <type_traits>
#include <utility>

// What a box showed when it was answered.
struct AnsweredBox {
    QString name; // object name
    QString title;
    QString text; // a message box's text; otherwise the window title
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The box a driver waits for when it is given no object name: whatever
// widget is the active modal one.
inline const QString ActiveModal;

class ModalDriver final : public QObject {
public:
    enum class Times { Once, Every };
    static constexpr int DefaultTimeout = 20000;

    // Waits for the box named name (a visible window), or with ActiveModal
    // for the active modal widget, that is a Box, the type act takes by
    // reference: act(Box &) answers it. act may return bool: false when the
    // box is not ready yet, to be called again on the next tick. Once
    // answers one box within timeout ms; Every answers each box that shows
    // while the driver lives, and has no time limit.
    template <typename Act>
    ModalDriver(const QString &name, Act act, Times times = Times::Once, int timeout = DefaultTimeout)
        : m_name(name)
        , m_times(times)
        , m_timeout(timeout)
    {
        using Box = std::remove_cvref_t<typename ArgumentOf<Act>::type>;
        m_type = &Box::staticMetaObject;
        m_act = [act = std::move(act)](QWidget &widget) mutable {
            auto &box = static_cast<Box &>(widget);
            if constexpr (std::is_void_v<std::invoke_result_t<Act &, Box &>>) {
                act(box);
                return true;
            } else {
                return bool(act(box));
            }
        };
        m_deadline.start();
        connect(&m_poll, &QTimer::timeout, this, &ModalDriver::tick);
        m_poll.start(10);
    }

    // How many boxes were answered, and what each showed.
    int count() const { return int(m_answered.size()); }
    const QList<AnsweredBox> &answered() const { return m_answered; }
    AnsweredBox last() const { return m_answered.isEmpty() ? AnsweredBox() : m_answered.last(); }

    // Waits for the first answer until the driver's time is up; true once a
    // box was answered. Use QVERIFY_ANSWERED, which says why not.
    [[nodiscard]] bool waitAnswered()
    {
        const int left = m_timeout - int(m_deadline.elapsed());
        if (m_times == Times::Once)
            WaitUntil([this] { return count() > 0 || !m_trouble.isEmpty(); }, qMax(left, 0) + 100);
        else
            WaitUntil([this] { return count() > 0; }, qMax(left, 0));
        return count() > 0;
    }

    QString trouble() const
    {
        return m_trouble.isEmpty() ? QStringLiteral("%1 was not answered within %2 ms").arg(wanted()).arg(m_timeout)
                                   : m_trouble;
    }

private:
    template <typename F> struct ArgumentOf : ArgumentOf<decltype(&F::operator())> { };
    template <typename C, typename R, typename A> struct ArgumentOf<R (C::*)(A) const> {
        using type = A;
    };
    template <typename C, typename R, typename A> struct ArgumentOf<R (C::*)(A)> {
        using type = A;
    };
    template <typename R, typename A> struct ArgumentOf<R (*)(A)> {
        using type = A;
    };

    QString wanted() const
    {
        return m_name.isEmpty() ? QStringLiteral("a modal %1").arg(QLatin1String(m_type->className()))
                                : QStringLiteral("the box %1").arg(m_name);
    }

    bool fits(QWidget *widget) const
    {
        return widget && widget->isVisible() && m_type->cast(widget)
            && (m_name.isEmpty() || widget->objectName() == m_name);
    }

    QWidget *findBox() const
    {
        if (m_name.isEmpty()) {
            QWidget *modal = QApplication::activeModalWidget();
            return fits(modal) && !handled(modal) ? modal : nullptr;
        }
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (fits(widget) && !handled(widget))
                return widget;
        }
        return nullptr;
    }

    // A box answered stays answered while it is on screen; shown again, it
    // is a new question.
    bool handled(QWidget *widget) const
    {
        for (const QPointer<QWidget> &box : m_handled) {
            if (box == widget)
                return true;
        }
        return false;
    }

    void tick()
    {
        if (m_busy)
            return;
        m_handled.removeIf([](const QPointer<QWidget> &box) { return !box || !box->isVisible(); });
        if (QWidget *widget = findBox()) {
            const QPointer<QWidget> box = widget;
            AnsweredBox seen{widget->objectName(), widget->windowTitle(), widget->windowTitle()};
            if (auto *message = qobject_cast<QMessageBox *>(widget)) {
                seen.text = message->text();
                seen.icon = message->icon();
            }
            m_busy = true;
            const bool done = m_act(*widget); // may delete the box
            m_busy = false;
            if (done) {
                m_answered << seen;
                if (box)
                    m_handled << box;
                if (m_times == Times::Once)
                    m_poll.stop();
                return;
            }
        }
        if (m_times == Times::Once && m_deadline.hasExpired(m_timeout))
            giveUp();
    }

    // Closes what stands in the way, so that the code under test returns
    // and the test fails instead of hanging.
    void giveUp()
    {
        m_poll.stop();
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            m_trouble = QStringLiteral("%1 did not come within %2 ms").arg(wanted()).arg(m_timeout);
            return;
        }
        m_trouble
            = QStringLiteral("%1 was not answered within %2 ms; %3 \"%4\" (\"%5\") was up instead, and was closed")
                  .arg(wanted())
                  .arg(m_timeout)
                  .arg(QLatin1String(modal->metaObject()->className()), modal->objectName(), modal->windowTitle());
        if (fits(modal))
            m_trouble = QStringLiteral("%1 came but was never ready to be answered within %2 ms, and was closed")
                            .arg(wanted())
                            .arg(m_timeout);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QString m_name;
    const QMetaObject *m_type = nullptr;
    std::function<bool(QWidget &)> m_act;
    Times m_times;
    int m_timeout;
    QTimer m_poll;
    QElapsedTimer m_deadline;
    QList<AnsweredBox> m_answered;
    QList<QPointer<QWidget>> m_handled;
    QString m_trouble;
    bool m_busy = false;
};

// Fails the test, saying why, unless driver answered its box in its time.
#define QVERIFY_ANSWERED(driver)                                                                                       \
    do {                                                                                                               \
        const bool answeredInTime = (driver).waitAnswered();                                                           \
        QVERIFY2(answeredInTime, qPrintable((driver).trouble()));                                                      \
    } while (false)

// Ready answers.

// Clicks the button named buttonName.
inline auto ClickButton(const QString &buttonName)
{
    return [buttonName](QDialog &dialog) {
        auto *button = dialog.findChild<QPushButton *>(buttonName);
        if (!button)
            return false; // the test fails naming the box, once its time is up
        button->click();
        return true;
    };
}

// Presses key where the box's keyboard focus is, as a person's key press
// would arrive.
inline auto PressKey(Qt::Key key)
{
    return [key](QDialog &dialog) { QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key); };
}

// Presses a message box's OK; a box without one is closed (what it showed
// is in the driver's answered()).
inline void PressOk(QMessageBox &box)
{
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->click();
    else
        box.reject();
}
