#include "prompts/QuestionParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// A label wraps only where a word ends, so a long run without spaces (a host,
// a realm, a page's made-up text) would widen the dialog past the screen.
// Invisible break opportunities inside such runs let it wrap there instead.
QString Breakable(const QString &text)
{
    constexpr int longestRun = 30;
    const QChar zeroWidthSpace(0x200B);
    QString breakable;
    breakable.reserve(text.size() + text.size() / longestRun);
    int run = 0;
    for (const QChar c : text) {
        if (run >= longestRun && !c.isLowSurrogate()) {
            breakable += zeroWidthSpace;
            run = 0;
        }
        breakable += c;
        run = c.isSpace() ? 0 : run + 1;
    }
    return breakable;
}
} // namespace

void PrepareQuestion(QDialog *dialog, const QString &objectName, const QString &caption)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 56);
}

QLabel *PageTextLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(Breakable(text));
    return label;
}

QPlainTextEdit *AddressBox(const QString &address, const QString &objectName)
{
    auto *box = new QPlainTextEdit;
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(address);
    box->setTabChangesFocus(true);
    const int lines = 4;
    box->setFixedHeight(
        box->fontMetrics().lineSpacing() * lines + 2 * box->frameWidth() + int(box->document()->documentMargin() * 2));
    return box;
}

QPushButton *QuestionButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Enter must give the dialog's default answer, whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

void AddAnswerButtons(QDialog *dialog, QBoxLayout *layout, const QString &riskyText, const QString &riskyName,
    const QString &safeText, const QString &safeName)
{
    auto *buttons = new QDialogButtonBox;
    QPushButton *risky = QuestionButton(riskyText, riskyName, dialog);
    QPushButton *safe = QuestionButton(safeText, safeName, dialog);
    buttons->addButton(risky, QDialogButtonBox::AcceptRole);
    buttons->addButton(safe, QDialogButtonBox::RejectRole);
    safe->setDefault(true);
    layout->addWidget(buttons);
    // Only once the box is in the dialog: moved into it, a button loses the
    // focus it had, and the dialog would give it to the first button made,
    // the risky one, which Space then presses.
    safe->setFocus();
    QObject::connect(risky, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(safe, &QPushButton::clicked, dialog, &QDialog::reject);
}
