#pragma once

#include <QObject>

#include <vector>

class QAbstractButton;
class QComboBox;
class QWidget;

// What the main window offers a person at the keyboard beyond its menus:
// Ctrl+L, Alt+D and F6 put the focus in the address box with its text
// selected; Tab runs from the address box to the page and on to the panels
// floating over it while they are shown; Esc closes the panel that has the
// focus, and the page takes the focus back.
class KeyboardAccess final : public QObject {
    Q_OBJECT

public:
    struct Panel {
        QWidget *panel;
        QWidget *entry; // first in the tab order
        QAbstractButton *close; // pressed by Esc
    };

    // `rest` follows the panels in the tab order (the toolbar's buttons).
    KeyboardAccess(
        QWidget *window, QComboBox *addressBox, QWidget *page, std::vector<Panel> panels, std::vector<QWidget *> rest);

    void focusAddressBox();
    // Sets the tab order again; the engine gives its view a new focus
    // target whenever it makes the page's widget anew.
    void applyTabOrder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void panelHidden(QWidget *panel);
    void scheduleTabOrder();

    QWidget *m_window;
    QComboBox *m_addressBox;
    QWidget *m_page;
    std::vector<Panel> m_panels;
    std::vector<QWidget *> m_rest;
    bool m_tabOrderDue = false;
};
