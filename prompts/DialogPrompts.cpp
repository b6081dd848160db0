#include "prompts/DialogPrompts.h"

#include "prompts/CertificateQuestion.h"
#include "prompts/ExternalLinkQuestion.h"
#include "prompts/PermissionQuestion.h"
#include "prompts/SignInDialog.h"

#include <QPointer>

namespace {
// Runs the question and reads its answer. The window may close while the
// question is open; the dialog then goes with it and the answer is the safe
// one.
template <typename Question, typename Answer, typename... Arguments>
Answer Ask(Answer safe, QWidget *parent, const Arguments &...arguments)
{
    QPointer<Question> question = new Question(arguments..., parent);
    question->exec();
    const Answer answer = question ? question->answer() : safe;
    delete question;
    return answer;
}
} // namespace

std::optional<Credentials> DialogPrompts::askSignIn(QWidget *parent, const SignInRequest &request)
{
    return Ask<SignInDialog>(std::optional<Credentials>(), parent, request);
}

CertificateAnswer DialogPrompts::askCertificate(QWidget *parent, CertificateProblem problem, const QUrl &url)
{
    return Ask<CertificateQuestion>(CertificateAnswer::GoBack, parent, problem, url);
}

PermissionAnswer DialogPrompts::askPermission(QWidget *parent, const QUrl &origin, PagePermission permission)
{
    return Ask<PermissionQuestion>(PermissionAnswer::Deny, parent, origin, permission);
}

ExternalLinkAnswer DialogPrompts::askExternalLink(QWidget *parent, const QUrl &url)
{
    return Ask<ExternalLinkQuestion>(ExternalLinkAnswer::Cancel, parent, url);
}
