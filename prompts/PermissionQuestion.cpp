/*
 * Builds the Allow and Deny box for one page permission out of the shared question parts, and
 * turns the dialog's result into a PermissionAnswer.
 */
#include "prompts/PermissionQuestion.h"

#include "prompts/PromptText.h"
#include "prompts/QuestionParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Permission");
const auto Allow = QStringLiteral("&Allow");
const auto Deny = QStringLiteral("&Deny");
} // namespace Text
} // namespace

PermissionQuestion::PermissionQuestion(const QUrl &origin, PagePermission permission, QWidget *parent)
    : QDialog(parent)
{
    PrepareQuestion(this, QStringLiteral("permissionQuestion"), Text::Caption);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageTextLabel(PermissionQuestionText(SiteName(origin), permission), QStringLiteral("question")));
    AddAnswerButtons(this, layout, Text::Allow, QStringLiteral("allow"), Text::Deny, QStringLiteral("deny"));
}

PermissionAnswer PermissionQuestion::answer() const
{
    // Deny, Esc and the close box all leave a result other than Accepted, so the Allow button
    // alone grants.
    return result() == Accepted ? PermissionAnswer::Allow : PermissionAnswer::Deny;
}
