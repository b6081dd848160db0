#pragma once

// Command ids and execution options of the engine's command interface. The
// numbers are the well-known ones so that callers can be read against any
// engine's documentation; the adapter maps them onto its own engine.
enum class EngineCommand : int {
    Print = 6,
    PrintPreview = 7,
    PageSetup = 8,
    Properties = 10,
    Cut = 11,
    Copy = 12,
    Paste = 13,
    Undo = 15,
    Redo = 16,
    SelectAll = 17,
    Delete = 33,
};

enum class ExecOption : int {
    PromptUser = 1,
    DontPromptUser = 2,
};

// Status flags answered by QueryStatusWB.
namespace CommandStatus {
inline constexpr int Supported = 1;
inline constexpr int Enabled = 2;
} // namespace CommandStatus
