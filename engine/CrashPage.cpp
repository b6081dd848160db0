/*
 * Builds the crash page as one HTML string from fixed texts, the ended process's status and the
 * page's address. The address appears twice, in a readable form for the person and in a fully
 * encoded form as the link's target, and each is escaped before it meets any markup.
 */
#include "engine/CrashPage.h"

#include "common/DisplayText.h"

namespace {
namespace Text {
const auto Title = QStringLiteral("This page stopped working");
const auto Address = QStringLiteral("The page at %1 stopped working.");
const auto Crashed = QStringLiteral("The process showing it crashed.");
const auto Killed = QStringLiteral("The process showing it was ended, perhaps by the system for lack of memory.");
const auto Abnormal = QStringLiteral("The process showing it ended unexpectedly.");
const auto LoadAgain = QStringLiteral("Load it again");
} // namespace Text

// The default also takes in a normal end, which EnginePage filters out before it asks for a page.
QString reason(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::CrashedTerminationStatus: return Text::Crashed;
    case QWebEnginePage::KilledTerminationStatus: return Text::Killed;
    default: return Text::Abnormal;
    }
}
} // namespace

QString CrashPage::html(const QUrl &address, QWebEnginePage::RenderProcessTerminationStatus status)
{
    // Every piece of the address goes through the escaping: "&lt;" in a query
    // must reach the person as those four characters, not as "<".
    const QString shown = DisplayText::address(address).toHtmlEscaped();
    // Escaping covers quotes too, so nothing in the address can end the href attribute early.
    const QString target = address.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // One arg call fills all six markers in a single pass, so a "%20" inside the address is not
    // taken for a marker, as it could be with chained calls.
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<style>body { font-family: sans-serif; margin: 3em; color: #222; }"
                          " #address { word-break: break-all; }</style></head>\n"
                          "<body id=\"%2\">\n"
                          "<h1>%1</h1>\n"
                          "<p>%3</p>\n"
                          "<p>%4</p>\n"
                          "<p><a id=\"loadAgain\" href=\"%5\">%6</a></p>\n"
                          "</body></html>\n")
        .arg(Text::Title, QLatin1String(Marker),
            Text::Address.arg(QStringLiteral("<span id=\"address\">%1</span>").arg(shown)), reason(status), target,
            Text::LoadAgain);
}
