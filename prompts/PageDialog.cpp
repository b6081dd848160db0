/*
 * Shows a page's message or question and waits for the reply without blocking the other windows.
 * The constructor chooses the text field, the buttons and the first focus from the request's kind.
 * ask() then shows the dialog, runs an event loop until it finishes and writes the reply into the
 * request. The dialog keeps no copy of the request, so ask() must get one of the same kind as the
 * constructor did.
 */
#include "prompts/PageDialog.h"

#include "common/DisplayText.h"
#include "prompts/QuestionParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace Text {
const auto Caption = QStringLiteral("The page at %1 says");
const auto NoMore = QStringLiteral("Do not let this page show more dialogs");
const auto Leave = QStringLiteral("Leave");
const auto Stay = QStringLiteral("Stay");
} // namespace Text

} // namespace

PageDialog::PageDialog(const PageDialogRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_noMore(new QCheckBox(Text::NoMore))
{
    setObjectName(QStringLiteral("pageDialog"));
    const QString encodedHost = request.origin.host(QUrl::FullyEncoded);
    // An origin without a host, such as a file: address, is named by its whole address, or the
    // caption would have a gap where the host belongs.
    setWindowTitle(Text::Caption.arg(
        encodedHost.isEmpty() ? DisplayText::address(request.origin) : DisplayText::host(encodedHost)));
    // Not modal: the window's close box and File, Exit must stay in reach.
    setModal(false);

    QLabel *message = PageTextLabel(DisplayText::shortened(request.message), QStringLiteral("message"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    if (request.kind == PageDialogRequest::Kind::Prompt) {
        // Made for a prompt only; the focus choice below and ask() take a null m_text to mean that
        // there is no text to give.
        m_text = new QLineEdit(DisplayText::shortened(request.defaultText));
        m_text->setObjectName(QStringLiteral("text"));
        layout->addWidget(m_text);
    }
    m_noMore->setObjectName(QStringLiteral("noMoreDialogs"));
    layout->addWidget(m_noMore);

    auto *buttons = new QDialogButtonBox;
    if (request.kind == PageDialogRequest::Kind::Alert) {
        buttons->setStandardButtons(QDialogButtonBox::Ok);
    } else {
        buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        if (request.kind == PageDialogRequest::Kind::Leave) {
            buttons->button(QDialogButtonBox::Ok)->setText(Text::Leave);
            buttons->button(QDialogButtonBox::Cancel)->setText(Text::Stay);
        }
    }
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    // Null for an alert, which has OK alone.
    if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The focus starts where a stray Space or Enter loses nothing: on "Stay"
    // and "Cancel", in the text a prompt asks for, on an alert's "OK".
    if (m_text)
        m_text->setFocus();
    else if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setFocus();
    else
        buttons->button(QDialogButtonBox::Ok)->setFocus();
}

bool PageDialog::ask(PageDialogRequest &request)
{
    // exec() would make the dialog modal, so a local loop does the waiting. OK, Cancel, Esc and
    // the close box all end in finished(), which stops it; other events of the program are handled
    // meanwhile, while this call is still open.
    QEventLoop wait;
    connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    wait.exec();
    // An alert only asks to be seen; closing it is seeing it.
    request.accepted = request.kind == PageDialogRequest::Kind::Alert || result() == QDialog::Accepted;
    // A cancelled prompt leaves request.text as it came.
    if (m_text && request.accepted)
        request.text = m_text->text();
    // The tick counts whichever way the dialog was closed, also on Cancel.
    return m_noMore->isChecked();
}
