#pragma once

#include "engine/PageDialogRequest.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The dialog a page's script asks for: its message as plain text, a field for
// a prompt, OK and Cancel (Leave and Stay before leaving a page), and "Do not
// let this page show more dialogs". It leaves the window usable meanwhile:
// its menus and close box still work, and closing the window cancels it.
class PageDialog final : public QDialog {
    Q_OBJECT

public:
    PageDialog(const PageDialogRequest &request, QWidget *parent);

    // Shows the dialog and waits for the person (or for cancel()); fills in
    // request. True when the person asked for no more dialogs from this page.
    bool ask(PageDialogRequest &request);

private:
    QLineEdit *m_text = nullptr;
    QCheckBox *m_noMore;
};
