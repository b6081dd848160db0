/*
 * Keeps a zoom factor per lower-cased host in a hash that mirrors the site_zoom table. The table
 * is read once, at construction; lookups are answered from the hash, and a change goes to the hash
 * first and then to the database's write queue.
 */
#include "store/SiteZoomStore.h"

#include "store/StoreDatabase.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

SiteZoomStore::SiteZoomStore(StoreDatabase &database)
    : m_database(database)
{
    QSqlQuery query = m_database.read(QStringLiteral("SELECT host, factor FROM site_zoom"));
    while (query.next()) {
        const double factor = query.value(1).toDouble();
        if (std::isfinite(factor))
            m_factors.insert(query.value(0).toString(), std::clamp(factor, MinimumFactor, MaximumFactor));
    }
}

double SiteZoomStore::zoomFor(const QString &host) const
{
    return m_factors.value(host.toLower(), 1.0);
}

void SiteZoomStore::setZoom(const QString &host, double factor)
{
    const QString key = host.toLower();
    if (key.isEmpty() || !std::isfinite(factor))
        return;
    factor = std::clamp(factor, MinimumFactor, MaximumFactor);
    if (std::abs(factor - 1.0) < 1e-9) {
        if (m_factors.remove(key) == 0)
            return;
        m_database.write(QStringLiteral("DELETE FROM site_zoom WHERE host = ?"), {key});
    } else {
        // An absent host reads as 0.0, which a clamped factor can never equal, so a first choice
        // is still stored.
        if (m_factors.value(key) == factor)
            return;
        m_factors.insert(key, factor);
        m_database.write(
            QStringLiteral("INSERT OR REPLACE INTO site_zoom (host, factor) VALUES (?, ?)"), {key, factor});
    }
}

void SiteZoomStore::clear()
{
    m_factors.clear();
    m_database.write(QStringLiteral("DELETE FROM site_zoom"));
    // Commits the deletion now instead of after the queue's delay.
    m_database.flush();
}
