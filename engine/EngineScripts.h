#pragma once

#include "engine/HtmlEngine.h"

#include <QString>
#include <QVariant>

#include <optional>

// The page scripts every engine runs the same way, and the reading of their
// answers: plain JavaScript, run in the adapter's isolated script world.
namespace EngineScripts {

// text as a JavaScript string literal: page scripts take their inputs as
// JSON data, never as pasted text.
QString jsonArgument(const QString &text);

// Sets the page body's CSS zoom to zoomText as typed ("150%", "1.5").
QString zoomScript(const QString &zoomText);
// The error for the person in the zoom script's answer, nullopt when it worked.
std::optional<QString> zoomError(const QVariant &answer);

// The script that reads one part of the page's links for listing, from the
// from-th link of its snapshot; a listing begins with from 0.
QString linkPartScript(quint64 listing, qsizetype from);
// Where the part after the script's answer begins; nullopt after the last.
// Cheap, so that the next part can be asked for before this one is read.
std::optional<qsizetype> nextLinkPart(const QVariant &answer);
// The part in the script's answer.
LinkPart linkPartFromAnswer(const QVariant &answer);

} // namespace EngineScripts
