#include "engine/OwnPages.h"


#include <QWebEngineUrlScheme>

namespace OwnPages {

void RegisterScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: web pages cannot load or link to it. No access: each page has an
    // opaque origin, with no cookies or storage, and reaches no other page.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace OwnPages
