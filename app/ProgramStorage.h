#pragma once

#include <QTemporaryDir>

#include <memory>

// Where Qt's own widgets keep what they remember between uses (the file
// dialog's recent folders): beside the engine's profile in the user's data
// folder, or, for a private run, in a folder that goes when the program ends.
// The browser itself stores nothing there.
class ProgramStorage final {
public:
    enum class Kind { Persistent, Private };

    explicit ProgramStorage(Kind kind);

private:
    std::unique_ptr<QTemporaryDir> m_privateFolder;
};
