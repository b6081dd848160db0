/*
 * Puts a certificate problem into words above a fixed warning and two buttons, and turns the
 * dialog's result into an answer, to be read once the dialog has run.
 */
#include "prompts/CertificateQuestion.h"

#include "prompts/PromptText.h"
#include "prompts/QuestionParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Certificate problem");
const auto Risk = QStringLiteral("Someone may be posing as this site to read or change what you send and receive. "
                                 "Go back unless you know why this happens.");
const auto GoBack = QStringLiteral("&Go back");
const auto Continue = QStringLiteral("&Continue anyway");
} // namespace Text
} // namespace

CertificateQuestion::CertificateQuestion(CertificateProblem problem, const QUrl &url, QWidget *parent)
    : QDialog(parent)
{
    PrepareQuestion(this, QStringLiteral("certificateQuestion"), Text::Caption);

    auto *layout = new QVBoxLayout(this);
    // FullyEncoded gives the host in its ASCII form, so a name with other letters reaches
    // DisplayText::host() as "xn--...".
    layout->addWidget(PageTextLabel(CertificateProblemText(problem, DisplayText::host(url.host(QUrl::FullyEncoded))), QStringLiteral("problem")));
    layout->addWidget(PageTextLabel(Text::Risk, QStringLiteral("risk")));
    AddAnswerButtons(
        this, layout, Text::Continue, QStringLiteral("continueAnyway"), Text::GoBack, QStringLiteral("goBack"));
}

CertificateAnswer CertificateQuestion::answer() const
{
    // Only the accepting button continues: Esc and the close box reject, and a dialog that never
    // ran has the result Rejected too.
    return result() == Accepted ? CertificateAnswer::Continue : CertificateAnswer::GoBack;
}
