// Stand-in desktop program for the launcher tests: records how it was started.
//
// Writes <RECORD_ARGS_FILE>.process (its pid, whether it leads its own
// session, what its stdin is) and then <RECORD_ARGS_FILE> with its argv, one
// entry per line. The argv file is written under another name and renamed, so
// once it exists both files are complete.

#include <cstdio>
#include <cstdlib>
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
    std::fprintf(
        process, "pid=%ld\nsession_leader=%d\nstdin=%s\n", long(getpid()), getsid(0) == getpid() ? 1 : 0, stdinTarget);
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
