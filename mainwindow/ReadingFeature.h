#pragma once

#include "mainwindow/WindowFeature.h"
#include "reading/ReadingController.h"

class PageAnnouncer;
class ReadAloud;
class ReaderView;
class QToolButton;
namespace Ui {
class TMainForm;
}

// Reading the page aloud and the reader view: View's "Read Aloud", "Pause
// Reading", "Stop Reading", "Reading Speed..." and "Reader View", the status
// bar's pause and stop buttons in the window whose page is read, which also
// tells a screen reader as the reading starts, pauses, resumes and stops, the
// rate kept in the settings, and the page's context menu, which offers them
// too.
// The reading and the reader are the program's, shared by its windows.
class ReadingFeature final : public WindowFeature {
    Q_OBJECT

public:
    ReadingFeature(WindowHost &host, Ui::TMainForm &form, ReadAloud *readAloud, ReaderView *readerView);

private:
    void ReadAloud1Click();
    void ReadingSpeed1Click();
    void ReaderView1Click();
    void showReadingState();
    void announceReading(ReadingState state);
    void showPageMenu(const QPoint &globalPosition);
    int rate() const;

    Ui::TMainForm &ui;
    ReadAloud *m_readAloud;
    ReaderView *m_readerView;
    QToolButton *m_pauseReading;
    QToolButton *m_stopReading;
    PageAnnouncer *m_announcer = nullptr;
    // The reading's state as this window last told it.
    ReadingState m_announcedState = ReadingState::Idle;
    // This window asked the reader view for its page, which has not answered.
    bool m_readerAsked = false;
};
