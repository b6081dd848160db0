#pragma once

#include <QIcon>
#include <QString>

// The glyphs the build drew from the SVG sources under resources/ (see
// resources/DrawGlyphs.cpp), by name ("nav/back", "app/vantreel-48"): each at
// its size and at twice it, for screens scaled up.
//
// They are read with the PNG reader alone. A QIcon or QPixmap given a file
// name asks every image plug-in whether it reads the format first, loading
// them all (and Qt SVG with them) into a window that shows only PNG files.
void AddDrawnGlyph(QIcon &icon, const QString &name, QIcon::Mode mode = QIcon::Normal);
QIcon DrawnGlyph(const QString &name);
