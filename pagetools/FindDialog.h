#pragma once

#include <QDialog>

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

    // The answer to a findNext() request for text.
    void showResult(const QString &text, bool found);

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
};
