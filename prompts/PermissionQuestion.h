#pragma once

#include "engine/EngineRequests.h"
#include "prompts/PromptAnswers.h"

#include <QDialog>
#include <QUrl>

// "Allow <site> to <use your location...>?" with Allow and Deny; Deny is the
// default, and Esc.
class PermissionQuestion final : public QDialog {
    Q_OBJECT

public:
    PermissionQuestion(const QUrl &origin, PagePermission permission, QWidget *parent = nullptr);

    PermissionAnswer answer() const;
};
