#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// Tells the person, each time a page has gone full screen, which site that is
// and how to leave: "<host> is now full screen. Press Esc to leave." It is a
// frameless window of its own kept above the browser window (whose page view
// is a native child), over the top centre of that window, so the page can
// neither draw over it nor remove it. It never takes the focus, so Esc still
// reaches the window, and it hides itself after ShownMs.
class FullScreenNotice final : public QWidget {
    Q_OBJECT

public:
    static constexpr int ShownMs = 4000;

    // The notice belongs to window, goes with it, and shows over it.
    explicit FullScreenNotice(QWidget *window);

    using QWidget::show;
    // Shows the notice for the page's host in its encoded ("xn--") form, as
    // DisplayText::host shows it; for an empty host it names "This page".
    // Shown again, it starts its time anew.
    void show(const QString &encodedHost);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverWindow();

    QWidget *m_window;
    QLabel *m_label;
    QTimer m_hide;
};
