#pragma once

#include <QObject>
#include <QTimer>

class QApplication;

// A text field's caret blinks for BlinkForMs after the person's last key,
// click or move of the focus, then stays shown without blinking until the
// next one, as GTK's carets do on this desktop (gtk-cursor-blink-timeout,
// 10 s). It starts at rest, and a focus the program moves (a window shown
// or activated, a field focused from code) leaves it there: a window that
// opens and waits wakes no one twice a second to draw the address box's
// caret, which shows all the same.
class CaretBlinkTimeout final : public QObject {
    Q_OBJECT

public:
    static constexpr int BlinkForMs = 10'000;

    explicit CaretBlinkTimeout(QApplication &application, int blinkForMs = BlinkForMs);
    ~CaretBlinkTimeout() override;

    bool isResting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QApplication &m_application;
    // The desktop's flash time, given back when the caret wakes.
    int m_flashTime;
    bool m_resting = false;
    QTimer m_restSoon;
};
