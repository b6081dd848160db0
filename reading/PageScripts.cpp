/*
 * Loads bundled scripts, appends calls to them and runs the result in a page. Callers join
 * Source() and Call() into one string for Run(), whose answer comes later through a callback.
 */
#include "reading/PageScripts.h"

#include "engine/HtmlEngine.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QPointer>

namespace PageScripts {

QString Source(const QString &name)
{
    // The cache has no lock, so calls must come from one thread.
    static QHash<QString, QString> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.cend())
        return *found;
    QFile file(QStringLiteral(":/reading/") + name);
    const QString source = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    Q_ASSERT_X(!source.isEmpty(), "PageScripts::Source", "a reading script is not built in");
    loaded.insert(name, source);
    return source;
}

QString Call(const QString &function, const QJsonObject &arguments)
{
    QString json = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    // JSON is a JavaScript literal once the two line separators are escaped.
    json.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
    // Both values are filled in together, so a %1 inside the JSON stays as it is. Function f with
    // {"a":1} gives f({"a":1}); on its own line.
    return QStringLiteral("\n%1(%2);\n").arg(function, json);
}

void Run(HtmlEngine &engine, const QString &script, QObject *context, std::function<void(const QVariant &)> done)
{
    engine.runIsolatedScript(script,
        [guard = QPointer<QObject>(context), done = std::move(done)](const QVariant &result) {
            if (guard)
                done(result);
        });
}

} // namespace PageScripts
