#pragma once

#include "engine/EngineDownload.h"

#include <QString>

// Why the engine stopped a download, in words for the person; a reason
// without words of its own shows its number.
QString InterruptionText(DownloadInterruption reason);
