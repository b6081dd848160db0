/*
 * Forwards to the free functions, keeping only the version.
 */
#include "sysinfo/SystemInfo.h"

#include "sysinfo/LocalAddresses.h"

LinuxSystemInfo::LinuxSystemInfo()
    : m_osVersion(ReadOsVersion())
{ }

QStringList LinuxSystemInfo::localAddresses()
{
    return LocalAddresses();
}
