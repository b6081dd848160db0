#pragma once

#include "prompts/PromptAnswers.h"

#include <QDialog>
#include <QUrl>

// "Open this link with another program?" showing the whole address, with
// Open and Cancel; Cancel is the default, and Esc.
class ExternalLinkQuestion final : public QDialog {
    Q_OBJECT

public:
    explicit ExternalLinkQuestion(const QUrl &url, QWidget *parent = nullptr);

    ExternalLinkAnswer answer() const;
};
