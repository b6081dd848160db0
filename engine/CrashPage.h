#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

// The page shown in place of one whose engine process ended: it says that the
// page stopped working and why, names its address and links back to it. The
// address is the page's own, untrusted text; the page shows it as text only.
namespace CrashPage {

// The id of the page's body, by which it can be told from any other page.
inline constexpr auto Marker = "vantreelCrashPage";

QString html(const QUrl &address, QWebEnginePage::RenderProcessTerminationStatus status);

} // namespace CrashPage
