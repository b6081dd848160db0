#include "sysinfo/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace {

struct IfAddrsFree {
    void operator()(ifaddrs *list) const { ::freeifaddrs(list); }
};

} // namespace

QStringList LocalAddresses()
{
    QStringList result;
    ifaddrs *raw = nullptr;
    if (::getifaddrs(&raw) != 0)
        return result;
    // Freed however the loop ends, including an allocation failure while appending.
    const std::unique_ptr<ifaddrs, IfAddrsFree> list(raw);

    for (const ifaddrs *entry = list.get(); entry; entry = entry->ifa_next) {
        // Interfaces without an address (or holding another family) still
        // get an entry of their own.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;

        // Copied out rather than cast in place: sockaddr carries no
        // sockaddr_in alignment guarantee.
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof address);
        if ((ntohl(address.sin_addr.s_addr) >> 24) == 127)
            continue;

        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text))
            result.append(QString::fromLatin1(text));
    }
    return result;
}
