#pragma once

#include <QString>

// The engine as it reports itself, e.g. "Web engine: Qt WebEngine 6.4.2
// (Chromium 102.0.5005.177)": the engine is the part of the browser that meets
// the web, so the person should be able to see how old it is.
QString EngineVersionLine();
