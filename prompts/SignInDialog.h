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

    // What was typed, once the dialog was accepted; nothing otherwise.
    std::optional<Credentials> answer() const;

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};

