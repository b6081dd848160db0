/*
 * Copies a sign-in answer into the engine's authenticator, or resets it when there is no answer.
 */
#include "prompts/WebPrompts.h"

#include <QAuthenticator>

void AnswerAuthentication(QAuthenticator *authenticator, const std::optional<Credentials> &answer)
{
    if (answer) {
        authenticator->setUser(answer->user);
        authenticator->setPassword(answer->password);
    } else {
        *authenticator = QAuthenticator();
    }
}
