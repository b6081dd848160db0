#pragma once

#include <QString>

class QWebEngineDownloadRequest;

// Why the engine stopped a download, in words for the person. The engine's
// own text serves for the reasons it names; it reports a few more that it
// has no words for (a server that sends less than it announced is one), and
// those get ours.
QString InterruptionText(const QWebEngineDownloadRequest &download);
