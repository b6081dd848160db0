#pragma once

#include <QString>

#include <functional>

class ConnectionQuery;
class DesktopLauncher;
class DownloadManager;
class PromptMemory;
class BrowserStore;
class ReadAloud;
class ReaderView;
class SpeechVoice;
class WebPrompts;
class SystemInfo;

// What the main windows share and are given rather than making for
// themselves, so that tests can hand them fakes and their own values. The
// program wires the real ones once, at start-up.
struct MainServices {
    SpeechVoice &voice;
    ConnectionQuery &connection;
    SystemInfo &system;
    DesktopLauncher &launcher;
    // Forgets the cookies, cache and site data the engine keeps.
    std::function<void()> clearPrivateData = [] {};
    // The engine in use as the About box names it (EngineSession::versionLine).
    QString engineVersion = {};
    // Ends the program as File, Exit does: every main window closes, each
    // asking its page first. Unset: Exit closes the window it was given in.
    std::function<void()> quitProgram = nullptr;
    // Opens the start page in a new main window (File, New Window). Unset:
    // the command is not offered.
    std::function<void()> openWindow = nullptr;
    // Who answers a page's questions (sign-in, certificates, permissions,
    // other programs), and the answers kept for the program's run, shared by
    // all windows. Unset: the window asks with dialogs and remembers alone.
    WebPrompts *prompts = nullptr;
    PromptMemory *promptMemory = nullptr;
    // The program's downloads, shown by File, Downloads and asked before the
    // program quits. Unset: there are none to show or ask about.
    DownloadManager *downloads = nullptr;
    // Reading pages aloud, one page at a time for the whole program, and the
    // reader view. Unset: the window's reading commands do nothing.
    ReadAloud *readAloud = nullptr;
    ReaderView *readerView = nullptr;
    // What the browser remembers: history, favorites, site zoom, and the
    // address box's suggestions from them. Unset: nothing is remembered.
    BrowserStore *store = nullptr;
};

// Settings fixed when the program is built.
struct MainSettings {
    QString startPage; // opened once, after the window is on screen
    QString makerName;
    QString makerMail;
    QString findFolderRoot; // where the folder search starts
    QString yahooMailUrl;
    QString gmailUrl;
    // Absolute paths of the launch bar's programs.
    QString calculator;
    QString notepad;
    QString messenger;
    QString mailProgram;
    // Whether the window opens where the person left the last one (kept in
    // the program's settings); tests leave it off.
    bool keepWindowPlace = false;
};
