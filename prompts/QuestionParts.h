#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Building blocks shared by the question dialogs.

// Names the dialog (for tests), captions it, makes it modal to its window
// only and wide enough to read a sentence on one or two lines.
void PrepareQuestion(QDialog *dialog, const QString &objectName, const QString &caption);

// A label for text that may come from a page: plain text, wrapped, selectable.
// Runs of more than 30 characters without a space get invisible break
// opportunities (U+200B), so that a label never widens its dialog off screen.
QLabel *PageTextLabel(const QString &text, const QString &objectName);

// A few lines' read-only box for a long address, wrapped anywhere, so that
// an address without spaces neither widens the dialog nor hides its end.
QPlainTextEdit *AddressBox(const QString &address, const QString &objectName);

// A button that Enter presses only when it is the dialog's default.
QPushButton *QuestionButton(const QString &text, const QString &objectName, QWidget *parent);

// The two answers of a question, at the foot of layout: the safe one is the
// default (Enter) and rejects the dialog, as Esc does; the other accepts it.
void AddAnswerButtons(QDialog *dialog, QBoxLayout *layout, const QString &riskyText, const QString &riskyName,
    const QString &safeText, const QString &safeName);
