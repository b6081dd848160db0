/*
 * A modeless search form that does no searching itself: it emits the text and options as a signal,
 * and whoever handles that reports back through showResult(). Editing the text drives the rest of
 * the state, enabling the button and clearing the last answer. A miss is both written in the
 * status line and announced, since the focus does not move there.
 */
#include "pagetools/FindDialog.h"

#include "common/DisplayText.h"
#include "common/PageAnnouncer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Find");
// The letter after each & is its Alt key: N, C, U, D and F are taken, so a new label needs
// another.
const auto FindWhat = QStringLiteral("Fi&nd what:");
const auto MatchCase = QStringLiteral("Match &case");
const auto Direction = QStringLiteral("Direction");
const auto Up = QStringLiteral("&Up");
const auto Down = QStringLiteral("&Down");
const auto FindNext = QStringLiteral("&Find Next");
const auto Cancel = QStringLiteral("Cancel");
const auto NotFound = QStringLiteral("Cannot find \"%1\"");
} // namespace Text
} // namespace

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit)
    , m_matchCase(new QCheckBox(Text::MatchCase))
    , m_up(new QRadioButton(Text::Up))
    , m_down(new QRadioButton(Text::Down))
    , m_findNext(new QPushButton(Text::FindNext))
    , m_status(new QLabel)
    , m_announcer(new PageAnnouncer(this))
{
    setObjectName(QStringLiteral("findDialog"));
    setWindowTitle(Text::Caption);
    setModal(false);

    m_text->setObjectName(QStringLiteral("findWhat"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setChecked(true);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_findNext->setDefault(true);
    // Matches the empty text box at the start; textChanged fires only on a change, so it would not
    // set this.
    m_findNext->setEnabled(false);
    m_status->setObjectName(QStringLiteral("status"));
    // The line repeats what the person typed, so text such as <b> must show as typed and not be
    // read as markup.
    m_status->setTextFormat(Qt::PlainText);
    // The status line takes the dialog's width; it never sets it.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *findWhat = new QLabel(Text::FindWhat);
    // Alt+N on the label moves the focus to the text box.
    findWhat->setBuddy(m_text);

    auto *direction = new QGroupBox(Text::Direction);
    auto *directionLayout = new QHBoxLayout(direction);
    // Sharing the group box as parent makes the two radio buttons exclusive, so requestNext() need
    // only ask whether Up is checked.
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto *cancel = new QPushButton(Text::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(findWhat, 0, 0);
    layout->addWidget(m_text, 0, 1, 1, 2);
    layout->addWidget(m_findNext, 0, 3);
    layout->addWidget(m_matchCase, 1, 0, 1, 2, Qt::AlignBottom);
    layout->addWidget(direction, 1, 2);
    layout->addWidget(cancel, 1, 3, Qt::AlignTop);
    layout->addWidget(m_status, 2, 0, 1, 4);

    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_findNext->setEnabled(!text.isEmpty());
        // The message was about the earlier text and would be wrong beside the new one.
        m_status->clear();
    });
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::requestNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+F in the dialog too goes back to the text, wherever the focus was.
    auto *findAgain = new QShortcut(QKeySequence::Find, this);
    connect(findAgain, &QShortcut::activated, this, &FindDialog::focusText);
}

void FindDialog::focusText()
{
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindDialog::showResult(const QString &text, bool found)
{
    // The status line is one line: a long search text is shown cut.
    constexpr qsizetype ShownLength = 80;
    // A hit empties the line, so an earlier miss does not linger.
    m_status->setText(found ? QString() : Text::NotFound.arg(DisplayText::shortened(text, ShownLength)));
    // The focus stays on Find Next, so nothing else would say it.
    if (!found)
        m_announcer->announce(m_status->text());
}

void FindDialog::requestNext()
{
    const QString text = m_text->text();
    // Keeps findNext() from ever carrying an empty text, whatever the button's state.
    if (text.isEmpty())
        return;
    emit findNext(text, m_matchCase->isChecked(), m_up->isChecked());
}
