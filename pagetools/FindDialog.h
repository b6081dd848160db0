#pragma once

#include <QDialog>

class PageAnnouncer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The find dialog: "Find what", "Match case", direction Up or Down (Down at
// first), Find Next and Cancel. It does not block the window; it asks for the
// next match through findNext() and says in its own status line when the text
// is not on the page.
class FindDialog final : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent = nullptr);

    // The answer to a findNext() request for text; a screen reader says
    // when it is not found.
    void showResult(const QString &text, bool found);
    // Where the dialog starts each time it is asked for: the text to find,
    // selected, so that what is typed next replaces it.
    void focusText();

signals:
    // backward: Up, towards the page's start.
    void findNext(const QString &text, bool matchCase, bool backward);

private:
    void requestNext();

    QLineEdit *m_text;
    QCheckBox *m_matchCase;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QPushButton *m_findNext;
    QLabel *m_status;
    PageAnnouncer *m_announcer;
};
