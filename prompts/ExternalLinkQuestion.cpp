/*
 * Shows a link's address above two buttons and turns the dialog's result into an answer, to be
 * read once the dialog has run.
 */
#include "prompts/ExternalLinkQuestion.h"

#include "prompts/PromptText.h"
#include "prompts/QuestionParts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Open with another program");
const auto Question = QStringLiteral("Open this link with another program?");
const auto Open = QStringLiteral("&Open");
const auto Cancel = QStringLiteral("Cancel");
} // namespace Text
} // namespace

ExternalLinkQuestion::ExternalLinkQuestion(const QUrl &url, QWidget *parent)
    : QDialog(parent)
{
    PrepareQuestion(this, QStringLiteral("externalLinkQuestion"), Text::Caption);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageTextLabel(Text::Question, QStringLiteral("question")));
    // The address is here to be read only: answer() does not carry it, so the caller must keep the
    // url it asked about.
    layout->addWidget(AddressBox(ShownAddress(url), QStringLiteral("address")));
    AddAnswerButtons(this, layout, Text::Open, QStringLiteral("open"), Text::Cancel, QStringLiteral("cancel"));
}

ExternalLinkAnswer ExternalLinkQuestion::answer() const
{
    // Closing the dialog in any way other than accepting it counts as Cancel.
    return result() == Accepted ? ExternalLinkAnswer::Open : ExternalLinkAnswer::Cancel;
}
