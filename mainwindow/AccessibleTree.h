#pragma once

#include <QObject>

class QComboBox;
class QWidget;

// Keeps the window's accessible tree as a screen reader should find it:
// names for the parts Qt builds by itself (the fields inside editable
// drop-downs, their lists, scroll bars, the size grip), and no stray
// top-level window for the render window Qt Quick keeps behind the page.
class AccessibleTree final : public QObject {
    Q_OBJECT

public:
    // Watches `page`, whose engine makes its widgets as pages are shown.
    AccessibleTree(QWidget *window, QWidget *page);

    // The field and list inside an editable drop-down carry its name.
    static void nameDropDownParts(QComboBox *box, const QString &listName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nameScrollBars();
    void leaveOutRenderWindows();

    QWidget *m_window;
    QWidget *m_page;
    bool m_due = false;
};
