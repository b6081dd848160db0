#pragma once

#include <cstdio>

#include <unistd.h>

// Prepares the process for Qt WebEngine before the application object exists.
// Chromium will not run its sandbox as root, so a root process starts with the
// sandbox off and says so in one line on `errors`; every other user keeps it.
void PrepareEngineEnvironment(uid_t effectiveUser = ::geteuid(), std::FILE *errors = stderr);
