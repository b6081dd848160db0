#pragma once

#include <QString>
#include <QUrl>

// A dialog the page's script asks for (alert, confirm, prompt, or the
// question before leaving a page), answered in place by whoever shows it.
// Until answered it stays as the safe answer: not accepted, no text.
struct PageDialogRequest {
    enum class Kind { Alert, Confirm, Prompt, Leave };

    Kind kind = Kind::Alert;
    QUrl origin;
    QString message;
    QString defaultText;

    bool accepted = false;
    QString text;
};
