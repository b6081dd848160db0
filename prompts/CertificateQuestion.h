#pragma once

#include "engine/EngineRequests.h"
#include "prompts/PromptAnswers.h"

#include <QDialog>
#include <QUrl>

// Says in words what is wrong with a site's certificate and asks whether to
// go on: "Go back" (the default, and Esc) or "Continue anyway".
class CertificateQuestion final : public QDialog {
    Q_OBJECT

public:
    CertificateQuestion(CertificateProblem problem, const QUrl &url, QWidget *parent = nullptr);

    CertificateAnswer answer() const;
};
