#include "common/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <time.h>
#include <unistd.h>

namespace {

// When the process began, in milliseconds of the boot clock (/proc counts
// it in clock ticks).
double ProcessStartMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22, counted after the command name, which may hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field)
        at = text.find(' ', at) + 1;
    return std::strtod(text.c_str() + at, nullptr) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

void StartTrace::mark(const char *what)
{
    static const bool enabled = std::getenv("VANTREEL_START_TRACE") != nullptr;
    if (!enabled)
        return;
    static const double start = ProcessStartMs();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ms = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    std::fprintf(stderr, "start-trace %s %.1f\n", what, ms - start);
}
