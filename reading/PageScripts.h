#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>

class HtmlEngine;
class QObject;

// The reading room's page scripts (reading/scripts/, Readability, DOMPurify),
// built into the program, and the one way to run them: in the page's
// isolated world (HtmlEngine::runIsolatedScript), which the page's own
// scripts cannot reach, with any input handed over as JSON data.
namespace PageScripts {

// Source of a script built in (":/reading/<name>").
QString Source(const QString &name);

// A call of function with arguments as a JSON literal, to follow the
// script that defines the function.
QString Call(const QString &function, const QJsonObject &arguments);

// Runs script in the page's isolated world; done gets the result unless
// context is gone by then.
void Run(HtmlEngine &engine, const QString &script, QObject *context, std::function<void(const QVariant &)> done);

} // namespace PageScripts
