/*
 * Checks how the start-up code treats the engine's sandbox for different users: root gets it
 * switched off with a one-line notice, the other ids tried get neither. The user id and the output
 * stream are passed in, so one process can ask about several users and read back what was said.
 * Both tests go through prepareFor() and judge the Outcome it returns.
 */
#include "app/StartUp.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// unique_ptr calls its deleter only for a pointer that is not null, so a failed tmpfile() never
// reaches fclose().
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// What PrepareEngineEnvironment() says and leaves in the environment for one
// user, starting from an environment without the sandbox switch.
struct Outcome {
    QByteArray said;
    bool sandboxOff = false;
};

Outcome prepareFor(uid_t user)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const std::unique_ptr<std::FILE, FileCloser> errors(std::tmpfile());
    if (!errors) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    PrepareEngineEnvironment(user, errors.get());
    Outcome outcome;
    outcome.sandboxOff = qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1";
    // Writing left the stream's position at the end; without going back, fread() would find
    // nothing and a notice would look like silence.
    std::rewind(errors.get());
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, errors.get())) > 0)
        outcome.said.append(buffer, qsizetype(read));
    // The environment belongs to the whole process, so root's setting would otherwise outlive this
    // call.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    return outcome;
}

TEST(StartUp, RootRunsWithoutSandboxAndSaysSoInOneLine)
{
    const Outcome root = prepareFor(0);
    EXPECT_TRUE(root.sandboxOff);
    EXPECT_EQ(root.said.count('\n'), 1) << root.said.toStdString();
    EXPECT_TRUE(root.said.endsWith('\n'));
    EXPECT_TRUE(root.said.contains("sandbox is off")) << root.said.toStdString();
    EXPECT_TRUE(root.said.contains("root")) << root.said.toStdString();
}

TEST(StartUp, EveryOtherUserKeepsTheSandboxQuietly)
{
    for (const uid_t user : {uid_t(1), uid_t(1000), uid_t(65534)}) {
        SCOPED_TRACE(user);
        const Outcome outcome = prepareFor(user);
        EXPECT_FALSE(outcome.sandboxOff);
        EXPECT_TRUE(outcome.said.isEmpty()) << outcome.said.toStdString();
    }
}

} // namespace
