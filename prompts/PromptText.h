#pragma once

#include "common/DisplayText.h"
#include "engine/EngineRequests.h"

#include <QString>
#include <QUrl>

// The words of the questions a page makes the window ask, in one place.
// Everything a page or server supplies (host, realm, address) passes through
// ShownPageText or ShownAddress before it reaches a dialog, and is shown as
// plain text there.

// text on one line (control characters and line breaks become spaces), cut
// to at most limit characters, the last of them "…" when cut.
QString ShownPageText(const QString &text, qsizetype limit = DisplayText::MaxLength);

// The address as the person should see it before handing it over: no
// password, cut in the middle ("…") when longer than limit, so that both its
// start and its end show.
QString ShownAddress(const QUrl &url, qsizetype limit = DisplayText::MaxLength);

// The site's name for a question: its host, with the port when the address
// gives one; the address itself when there is no host (a file, for one).
QString SiteName(const QUrl &url);

// What is wrong with a site's certificate, in words, naming host.
QString CertificateProblemText(CertificateProblem problem, const QString &host);

// "Allow <site> to <what the permission lets it do>?"
QString PermissionQuestionText(const QString &site, PagePermission permission);
