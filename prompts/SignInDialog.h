#pragma once

#include "prompts/WebPrompts.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// Asks for a name and password for a site or proxy: names the host and the
// realm, the password masked. OK (Enter) signs in; Cancel (Esc) does not.
class SignInDialog final : public QDialog {
    Q_OBJECT

public:
    explicit SignInDialog(const SignInRequest &request, QWidget *parent = nullptr);

    // What was typed; meaningful once the dialog was accepted.
    Credentials credentials() const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};

// Shows the dialog modal to parent's window and waits for the answer: the
// name and password, or nothing when the person cancelled or the dialog was
// closed some other way.
std::optional<Credentials> AskSignIn(QWidget *parent, const SignInRequest &request);
