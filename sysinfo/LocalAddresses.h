#pragma once

#include <QStringList>

// The IPv4 addresses of this machine's interfaces that are up, in dotted
// decimal, interface by interface in the kernel's order. Loopback interfaces and any
// address in 127.0.0.0/8 are left out: they never reach another machine. An
// address held by two interfaces appears twice. Returns an empty list, never
// an error, when there is nothing to report or the interfaces cannot be read.
QStringList LocalAddresses();
