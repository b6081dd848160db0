/*
 * Turns words into a search address by way of a template, and keeps the chosen template in the
 * settings. The constructor, choose() and searchUrl() all put a template through problemWith()
 * first, so m_address holds a usable one at any time. The settings are read only on construction,
 * so an existing object does not see a choice made through another.
 */
#include "mainwindow/SearchEngine.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

constexpr char SearchEngineKey[] = "search/engine";
constexpr char Words[] = "%s";

} // namespace

const QList<SearchEngine::Choice> &SearchEngine::choices()
{
    static const QList<Choice> list{
        {QStringLiteral("DuckDuckGo"), QStringLiteral("https://duckduckgo.com/?q=%s")},
        {QStringLiteral("Startpage"), QStringLiteral("https://www.startpage.com/do/search?q=%s")},
        {QStringLiteral("Brave Search"), QStringLiteral("https://search.brave.com/search?q=%s")},
        {QStringLiteral("Wikipedia"), QStringLiteral("https://en.wikipedia.org/w/index.php?search=%s")},
        {QStringLiteral("Google"), QStringLiteral("https://www.google.com/search?q=%s")},
        {QStringLiteral("Bing"), QStringLiteral("https://www.bing.com/search?q=%s")},
    };
    return list;
}

QString SearchEngine::defaultTemplate()
{
    // The first entry of choices() is the default, so reordering the list changes it.
    return choices().first().address;
}

QString SearchEngine::problemWith(const QString &address)
{
    if (!address.contains(QLatin1String(Words)))
        return QCoreApplication::translate("SearchEngine", "The address must hold %s where the words go.");
    // The placeholder is filled before parsing because "%s" is no valid percent escape and strict
    // parsing would reject it.
    const QUrl url(QString(address).replace(QLatin1String(Words), QLatin1String("words")), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return QCoreApplication::translate("SearchEngine", "The address must be a web address (http or https).");
    return {};
}

QUrl SearchEngine::searchUrl(const QString &address, const QString &words)
{
    if (!problemWith(address).isEmpty())
        return {};
    // Encoded whole, so that "&", "#" or "%s" among the words stay words.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(words.simplified()));
    return QUrl(QString(address).replace(QLatin1String(Words), encoded), QUrl::StrictMode);
}

SearchEngine::SearchEngine()
    : m_address(QSettings().value(QLatin1String(SearchEngineKey)).toString())
{
    if (!problemWith(m_address).isEmpty())
        m_address = defaultTemplate();
}

bool SearchEngine::choose(const QString &address)
{
    // A refused address leaves both m_address and the settings as they were.
    if (!problemWith(address).isEmpty())
        return false;
    m_address = address;
    QSettings().setValue(QLatin1String(SearchEngineKey), address);
    return true;
}
