// Stand-in desktop program for the launcher tests: records how it was started.
//
// Writes <RECORD_ARGS_FILE>.process (its pid, its session id, what its stdin
// is, the signals it was started with blocked and ignored) and then <RECORD_ARGS_FILE> with its argv, one
// entry per line. The argv file is written under another name and renamed, so
// once it exists both files are complete.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <limits.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *target = std::getenv("RECORD_ARGS_FILE");
    if (!target || !*target)
        return 2;
    const std::string path(target);

    char stdinTarget[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/fd/0", stdinTarget, sizeof stdinTarget - 1);
    if (length < 0)
        stdinTarget[0] = '\0';

    std::FILE *process = std::fopen((path + ".process").c_str(), "w");
    if (!process)
        return 3;
    std::fprintf(process, "pid=%ld\nsid=%ld\nstdin=%s\n", long(getpid()), long(getsid(0)), stdinTarget);
    // "SigBlk:\t<hex mask>" and "SigIgn:\t<hex mask>" as the kernel reports them.
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "SigBlk:", 7) == 0 || std::strncmp(line, "SigIgn:", 7) == 0) {
                line[6] = '=';
                std::fputs(line, process);
            }
        }
        std::fclose(status);
    }
    if (std::fclose(process) != 0)
        return 3;

    const std::string partial = path + ".part";
    std::FILE *args = std::fopen(partial.c_str(), "w");
    if (!args)
        return 3;
    for (int i = 0; i < argc; ++i)
        std::fprintf(args, "%s\n", argv[i]);
    if (std::fclose(args) != 0)
        return 3;
    return std::rename(partial.c_str(), path.c_str()) == 0 ? 0 : 3;
}
