#pragma once

#include <QHash>
#include <QString>

class StoreDatabase;

// The zoom factor the person chose for each site (by host name, letter case
// ignored), kept in the store. A site without one shows at 1.0.
class SiteZoomStore final {
public:
    static constexpr double MinimumFactor = 0.25;
    static constexpr double MaximumFactor = 5.0;

    explicit SiteZoomStore(StoreDatabase &database);

    double zoomFor(const QString &host) const;
    // Keeps factor (brought within the engine's range) for host; 1.0 forgets it.
    void setZoom(const QString &host, double factor);
    void clear();

private:
    StoreDatabase &m_database;
    QHash<QString, double> m_factors;
};
