#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class DownloadRow;
class DownloadsWindow;
class EngineDownload;
class HtmlEngine;
class QWidget;

// Answers the engine's downloads: asks the person where to save each one,
// proposing the server's file name, cleaned (DownloadFileName), in the
// download folder (DownloadFolder); Cancel cancels it. A download a page
// starts without a recent press of the person first asks "Allow <host> to
// download files?" (default Deny), once per page and host for the run; the
// page's other downloads wait for that one answer. An accepted download gets
// a row in the program's one downloads window, where it can be paused,
// resumed, cancelled and retried.
// A cancelled download, or one that failed for good, leaves no partial file
// behind; an interrupted one the engine can continue keeps its partial file
// for Retry until it is cancelled, cleared from the list or the manager ends.
// A file that was there before is only ever replaced when the person
// confirmed it. A folder that is missing, cannot be written to or has too
// little room for the file is said before the download starts, and the
// person is asked where again; Retry after such a failure asks too.
//
// With a file to keep them in (keepUnfinishedIn, never in a private run),
// the downloads still running or interrupted when the program ends keep
// their partial files and are listed there; the next start shows them as
// interrupted rows whose Retry starts them again into the same file.
class DownloadManager final : public QObject {
    Q_OBJECT

public:
    // Returns the chosen path, or an empty string for Cancel.
    using AskForPath = std::function<QString(QWidget *parent, const QString &proposedPath)>;
    // Asks whether host may download files; calls answer(true) for Allow and
    // answer(false) for Deny, at once or later. host is shown as it is.
    using AskToAllow = std::function<void(QWidget *parent, const QString &host, std::function<void(bool)> answer)>;
    // Asks question; true for Yes.
    using AskYesNo = std::function<bool(QWidget *parent, const QString &question)>;
    // Tells the person why something cannot be done, and returns once read.
    using TellProblem = std::function<void(QWidget *parent, const QString &message)>;
    // Downloads url anew (EngineSession::startDownload).
    using StartDownload = std::function<void(const QUrl &url)>;
    // Hands a file or folder to the desktop.
    using OpenUrl = std::function<bool(const QUrl &)>;
    // Whether the person pressed a mouse button or key in the window whose
    // page started a download a moment ago (see UserActivation).
    using RecentActivation = std::function<bool()>;

    // Empty functions stand for the desktop's: the save dialog, a message
    // box with Allow and Deny, a message box with Yes and No, a warning box.
    struct Questions {
        AskForPath askForPath;
        AskToAllow allowDownloads;
        AskYesNo confirmQuit;
        TellProblem tellProblem;
    };

    // How long after a press a download counts as the person's, for the
    // RecentActivation the window passes (UserActivation::recent).
    static constexpr qint64 ActivationMsecs = 5000;

    // Empty openUrl stands for QDesktopServices::openUrl.
    explicit DownloadManager(Questions questions = {}, OpenUrl openUrl = {}, QObject *parent = nullptr);
    ~DownloadManager() override;

    // Call from a direct connection to EngineProfile::downloadRequested:
    // the engine takes its answer when the signal returns. window is the one
    // whose page asked (the questions' parent), or null. recentActivation
    // tells whether the person started the download with a press in the page;
    // a download an address the program loaded for the person turned into
    // (HtmlEngine::takeAddressNavigation) is theirs too. Any other counts as
    // the page's own and asks first.
    void offer(EngineDownload *download, QWidget *window, const RecentActivation &recentActivation = {});

    // Whether a download is still under way (paused ones too), and how many.
    bool hasRunningDownloads() const;
    int runningDownloads() const;

    // Call before the program quits. True when nothing runs, or when the
    // person answered Yes to "N downloads are in progress. Quit anyway?";
    // then the running downloads are cancelled, or with a file to keep them
    // in, left for keepForLater().
    bool confirmQuit(QWidget *parent);

    // Reads the downloads a past run left unfinished from file and shows
    // each as an interrupted row, in the window (shown without taking the
    // focus) when there are any; from now on keepForLater() writes file.
    // start downloads them anew on Retry. Call once, at start.
    void keepUnfinishedIn(const QString &file, StartDownload start);
    // The program ends: each download still running or interrupted (or kept
    // from the past run and not started again) keeps its partial file and is
    // written to the file given to keepUnfinishedIn(), whole or not at all;
    // with none, the file goes. Does nothing without such a file.
    void keepForLater();

    // Shows the downloads window, made when needed, in front, with the focus.
    void showWindow();
    // Null until the first download was accepted or the window was shown.
    DownloadsWindow *downloadsWindow() const { return m_window.get(); }

    static QString proposedPath(const EngineDownload &download);
    static QString askWithSaveDialog(QWidget *parent, const QString &proposedPath);
    static void askWithAllowBox(QWidget *parent, const QString &host, std::function<void(bool)> answer);
    static bool askWithQuitBox(QWidget *parent, const QString &question);
    static QString allowQuestion(const QString &host);
    static QString quitQuestion(int running);
    static QString quitQuestionKeeping(int running);
    static void tellWithWarningBox(QWidget *parent, const QString &message);

signals:
    // A download the page of engine started was handed over: its row was
    // added, or its question answered. Comes after offer() has returned, so
    // the receiver may close the page's window (one that only downloaded).
    void downloadTaken(HtmlEngine *engine);

    // An answer to "Allow <host> to download files?" came.
    void automaticDownloadsAnswered();

private:
    struct Transfer;
    struct AutomaticDownloads;

    Transfer *restarted(const EngineDownload &download) const;
    Transfer *retried(const EngineDownload &download) const;
    Transfer *transferOf(const DownloadRow *row) const;
    bool allowAutomaticDownload(EngineDownload &download, QWidget *window);
    void watch(Transfer &transfer, EngineDownload *download);
    void show(Transfer &transfer);
    void raiseWindow();
    void retry(Transfer &transfer);
    // Asks where to save a download of bytes (-1 unknown), proposing
    // proposedPath, until the folder of the answer can take it; empty for
    // Cancel. Each folder that cannot is said first.
    QString askWhere(QWidget *parent, const QString &proposedPath, qint64 bytes);
    void clearList();
    void announceTaken(HtmlEngine *engine);
    void removePartialFile(const Transfer &transfer) const;
    void removeStalePartialFile(Transfer &transfer) const;

    Questions m_questions;
    OpenUrl m_openUrl;
    std::unique_ptr<DownloadsWindow> m_window;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::vector<std::shared_ptr<AutomaticDownloads>> m_automaticDownloads;
    QString m_keptFile;
    StartDownload m_start;
};
