#pragma once

#include <QObject>

class QWidget;

// Shows the page's tooltips as plain text. The engine hands the text of a
// page's title="..." attribute to the view as its widget tooltip, and Qt
// would show it as rich text whenever it looks like markup, loading any image
// it names (a file: address, a FIFO, /dev/zero) in the browser process. This
// filter takes the tooltip events of the view and of the widgets inside it
// (the engine puts a new one there for each renderer) and shows the same
// text escaped.
class ViewToolTips final : public QObject {
    Q_OBJECT

public:
    // Watches view from now on; owned by view.
    explicit ViewToolTips(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QWidget *m_view;
};
