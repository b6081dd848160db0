#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// window moved and shrunk as little as it takes to lie wholly within
// available (the screen's area less its panels): never larger than the
// screen, at any scale factor.
QRect FitToScreen(QRect window, const QRect &available);

// How the program's own windows and dialogs come on screen: the first time
// one is shown it lies over the window it belongs to (its parent's window,
// or the active one for a window of the whole program), centred on it, at
// the size the person last gave it where it has a sizeKey; always wholly
// within the screen's available area, frame included, shrunk to fit at any
// scale. A dialog has no minimise or maximise button and is at least as
// wide as its caption needs.
class WindowFit final : public QObject {
    Q_OBJECT

public:
    enum class Kind { Dialog, Window };

    // Called in the window's constructor; the window owns what it makes.
    // sizeKey names where its size is kept in the settings (null: not kept).
    static void manage(QWidget *window, Kind kind, const char *sizeKey = nullptr);

    // The width the window's caption needs beside the window manager's
    // icon and buttons.
    static int captionWidth(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowFit(QWidget *window, Kind kind, const char *sizeKey);

    void place();
    void fit(QMargins frame);
    void keepSize();

    QWidget *m_window;
    Kind m_kind;
    QString m_sizeKey;
    QSize m_placedSize;
    bool m_placed = false;
    bool m_framed = false;
};
