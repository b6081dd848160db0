#pragma once

#include "prompts/PromptAnswers.h"

#include <QDialog>
#include <QUrl>
#include <QWebEnginePage>

// "Allow <site> to <use your location...>?" with Allow and Deny; Deny is the
// default, and Esc.
class PermissionQuestion final : public QDialog {
    Q_OBJECT

public:
    PermissionQuestion(const QUrl &origin, QWebEnginePage::Feature feature, QWidget *parent = nullptr);

    PermissionAnswer answer() const;
};
