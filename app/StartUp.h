#pragma once

// Prepares the process for Qt WebEngine before the application object exists.
// Chromium refuses to run its sandbox as root, so a root process starts with
// the sandbox off; every other user keeps it.
void PrepareEngineEnvironment();
