#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class HtmlEngine;

enum class DownloadState { Requested, InProgress, Completed, Cancelled, Interrupted };

// Why a download stopped. The numbers are Chromium's, so that a reason none
// of these names covers still reaches the person as a number; another engine
// maps its own errors onto the nearest names.
enum class DownloadInterruption : int {
    None = 0,
    FileFailed = 1,
    FileAccessDenied = 2,
    FileNoSpace = 3,
    FileNameTooLong = 5,
    FileTooLarge = 6,
    FileVirusInfected = 7,
    FileTransientError = 10,
    FileBlocked = 11,
    FileSecurityCheckFailed = 12,
    FileTooShort = 13,
    FileHashMismatch = 14,
    FileSameAsSource = 15,
    NetworkFailed = 20,
    NetworkTimeout = 21,
    NetworkDisconnected = 22,
    NetworkServerDown = 23,
    NetworkInvalidRequest = 24,
    ServerFailed = 30,
    ServerNoRange = 31,
    ServerBadContent = 33,
    ServerUnauthorized = 34,
    ServerCertProblem = 35,
    ServerForbidden = 36,
    ServerUnreachable = 37,
    ServerContentLengthMismatch = 38,
    ServerCrossOriginRedirect = 39,
    UserCanceled = 40,
    UserShutdown = 41,
    Crash = 50,
};

// One download of the engine's, as the downloads room sees it: raised by the
// profile in the Requested state, where it waits for a folder and file name
// and accept() or cancel() before the profile's signal returns; then it runs,
// may be paused and resumed, and ends completed, cancelled or interrupted.
// An interrupted one the engine can still continue (canResume()) keeps its
// partial file until it is resumed or cancelled.
//
// The engine owns it and lets it go with the profile: hold it in a QPointer.
// When the engine starts a failed download over, or startAgain() asks for it
// anew, a new object comes through the profile's signal, and the old one no
// longer reports.
class EngineDownload : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~EngineDownload() override = default;

    // The engine's number for the download, kept by the objects it makes for
    // the same download when it starts it over; unique within its profile.
    virtual quint32 id() const = 0;
    // Whether other came from the same profile (ids are only unique there).
    virtual bool sharesProfileWith(const EngineDownload &other) const = 0;
    virtual QUrl url() const = 0;
    // The file name the server proposed, as it sent it.
    virtual QString suggestedFileName() const = 0;
    virtual QString mimeType() const = 0;
    // Where the engine saves the file; set both before accept(), the name
    // first.
    virtual QString downloadFolder() const = 0;
    virtual QString downloadFileName() const = 0;
    virtual void setDownloadFolder(const QString &folder) = 0;
    virtual void setDownloadFileName(const QString &fileName) = 0;
    // A page the program itself asked the engine to save, with its folder
    // and name already set; it does not wait in the Requested state.
    virtual bool isPageSave() const = 0;
    // The engine of the page that asked; null when there is none (anymore).
    virtual HtmlEngine *engine() const = 0;

    virtual DownloadState state() const = 0;
    // None unless interrupted (or cancelled, with UserCanceled).
    virtual DownloadInterruption interruption() const = 0;
    virtual qint64 receivedBytes() const = 0;
    // -1 while unknown.
    virtual qint64 totalBytes() const = 0;
    virtual bool isPaused() const = 0;
    // Whether the engine is done with it: completed, cancelled, or
    // interrupted for good.
    virtual bool isFinished() const = 0;
    bool canResume() const { return state() == DownloadState::Interrupted && !isFinished(); }

    virtual void accept() = 0;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    // Continues a paused download, or one that canResume().
    virtual void resume() = 0;
    // Asks the engine for url() again, as a new download under the same file
    // name: it comes through the profile's downloadRequested, Requested.
    virtual void startAgain() = 0;

Q_SIGNALS:
    // state(), interruption() or isFinished() changed.
    void stateChanged();
    // receivedBytes() or totalBytes() changed.
    void progressChanged();
    void pausedChanged();
    // downloadFolder() or downloadFileName() changed: the engine saves the
    // file under another name than it was given (one of that name was being
    // written already).
    void fileNameChanged();
};
