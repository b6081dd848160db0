#pragma once

#include "mainwindow/AddressList.h"
#include "mainwindow/VisitHistory.h"

#include <QString>

#include <optional>

// What the window's navigation controls hold, decided without any widget: the
// history, the address list's order, PromoteAddress, and the text of the
// address box, the caption and the status bar. The window reports each event
// here and then shows what this says.
//
// The address box, caption and status bar name the page on screen: a page's
// navigation shows there once it commits, and one that never commits leaves
// them on the page still shown, with its history entry taken back out. What
// the person is typing in the box is theirs until they are done. A password
// given in an address is never kept or shown, and addresses are shown so that
// they cannot deceive (see DisplayText::address).
class NavigationCore final {
public:
    // The program's name, then what the caption says of the address.
    static QString captionPrefix();

    // GoToAddress: the person asked for address (typed, picked, Back...);
    // it is promoted in the address list once the engine reports it.
    void personNavigates(const QString &address);
    // The engine refused the address the person asked for.
    void navigationFailed();
    // ShowPageAddress: the caption names what the address box holds.
    void showBoxInCaption(const QString &boxText);

    // The engine's events.
    void reported(const QString &url); // BeforeNavigate2
    void committed(const QString &url); // NavigateComplete2
    void dropped(); // NavigationDropped
    // The address asked for went to another program: nothing to show here.
    void leftToAnotherProgram();

    // The address box: the person changed its text, or left it (Enter, a pick,
    // the focus gone elsewhere).
    void boxEdited(const QString &text);
    void boxEditEnded();
    // Esc while editing: the box names the page on screen again.
    void boxEditCancelled();

    // The combo box also takes Enter, or losing the focus, as a pick of a list
    // entry matching its text; that is no pick of the person's. Until the
    // event loop turns, a pick is taken as such an echo.
    void editEndedByKey();
    void keyTyped();
    void eventLoopTurned();
    bool isRealPick() const { return !m_editEndsNoPick; }

    bool promoteAddress() const { return PromoteAddress; }
    const VisitHistory &history() const { return Visited; }
    AddressList &addressList() { return m_addressList; }

    // What the controls show. The box text is to be written only when
    // boxIsTheWindows() (the person is not typing in it).
    QString boxText() const { return m_boxText; }
    // The address of the page the window shows; empty before its first page.
    QString pageOnScreen() const { return m_pageOnScreen; }
    bool boxIsTheWindows() const { return !m_personEditing; }
    QString caption() const { return m_caption; }
    QString statusText() const { return m_status; }

    // An address as the controls and the history may keep it: any password
    // given in it is left out.
    static QString shownAddress(const QString &url);

private:
    void showPageOnScreen();

    VisitHistory Visited;
    AddressList m_addressList;
    bool PromoteAddress = false;
    std::optional<VisitHistory::Record> m_pending;
    QString m_pageOnScreen;
    QString m_boxText;
    QString m_caption;
    QString m_status;
    bool m_personEditing = false;
    bool m_editEndsNoPick = false;
};
