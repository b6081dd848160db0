/*
 * Asks for a name and password on behalf of a server or a proxy. The constructor words the request
 * by its target, fills in a name the request already has and then puts the focus on the password
 * instead of the name. answer() is meant to be read once the dialog has closed.
 */
#include "prompts/SignInDialog.h"

#include "prompts/PromptText.h"
#include "prompts/QuestionParts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Sign in");
const auto SiteAsks = QStringLiteral("%1 asks for a name and password.");
const auto ProxyAsks = QStringLiteral("The proxy %1 asks for a name and password.");
const auto Realm = QStringLiteral("The site says: %1");
const auto Name = QStringLiteral("&Name:");
const auto Password = QStringLiteral("&Password:");
const auto Ok = QStringLiteral("OK");
const auto Cancel = QStringLiteral("Cancel");
} // namespace Text

QString Asker(const SignInRequest &request)
{
    // A proxy is named by proxyHost alone; request.url names the asker only when that is a server.
    if (request.target == SignInTarget::Proxy)
        return Text::ProxyAsks.arg(ShownPageText(request.proxyHost));
    return Text::SiteAsks.arg(SiteName(request.url));
}
} // namespace

SignInDialog::SignInDialog(const SignInRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_user(new QLineEdit)
    , m_password(new QLineEdit)
{
    PrepareQuestion(this, QStringLiteral("signInDialog"), Text::Caption);

    m_user->setObjectName(QStringLiteral("user"));
    m_user->setText(request.user);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageTextLabel(Asker(request), QStringLiteral("host")));
    // Shortened before PageTextLabel adds its invisible break characters, so those do not count
    // against the limit.
    if (!request.realm.isEmpty())
        layout->addWidget(PageTextLabel(Text::Realm.arg(ShownPageText(request.realm)), QStringLiteral("realm")));

    auto *fields = new QFormLayout;
    fields->addRow(Text::Name, m_user);
    fields->addRow(Text::Password, m_password);
    layout->addLayout(fields);

    // Not AddAnswerButtons, which would make the rejecting button the default and give it the
    // focus.
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = QuestionButton(Text::Ok, QStringLiteral("ok"), this);
    QPushButton *cancel = QuestionButton(Text::Cancel, QStringLiteral("cancel"), this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    // QuestionButton turned autoDefault off for both buttons, so Enter in either field presses OK.
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    (request.user.isEmpty() ? m_user : m_password)->setFocus();
}

std::optional<Credentials> SignInDialog::answer() const
{
    // Cancel, Esc and the close box give nullopt, which is no sign-in. OK with both fields empty
    // still gives Credentials, holding empty strings.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{m_user->text(), m_password->text()};
}
