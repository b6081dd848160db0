#pragma once

#include <QString>

// Whether a downloaded file may be handed to the desktop to open. A file the
// desktop would run rather than show is not: a desktop entry, a program (the
// executable bit, an ELF or "#!" start), a script or installer by its
// extension or its content's type. Such a file is only shown in its folder.
bool IsSafeToOpen(const QString &path);
