#include "mainwindow/NavigationCore.h"

#include "common/DisplayText.h"
#include "common/ProgramName.h"

#include <QUrl>

QString NavigationCore::captionPrefix()
{
    return QString::fromLatin1(ProgramName) + QLatin1String(" - Page address: ");
}

QString NavigationCore::shownAddress(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.password().isEmpty())
        return url;
    return parsed.adjusted(QUrl::RemovePassword).toString();
}

void NavigationCore::personNavigates(const QString &address)
{
    PromoteAddress = true;
    m_personEditing = false;
    m_boxText = DisplayText::wholeAddress(address);
}

void NavigationCore::navigationFailed()
{
    PromoteAddress = false;
}

void NavigationCore::showBoxInCaption(const QString &boxText)
{
    m_caption = captionPrefix() + DisplayText::shortened(boxText);
}

void NavigationCore::reported(const QString &url)
{
    const QString u = shownAddress(url);
    m_pending = Visited.record(u);
    if (PromoteAddress) {
        PromoteAddress = false;
        m_addressList.promote(u);
    }
}

void NavigationCore::committed(const QString &url)
{
    m_pending.reset();
    m_pageOnScreen = shownAddress(url);
    showPageOnScreen();
}

void NavigationCore::dropped()
{
    // Whatever the person asked for is not coming: nothing is left to promote.
    PromoteAddress = false;
    if (m_pending) {
        Visited.takeBack(*m_pending);
        m_pending.reset();
    }
    showPageOnScreen();
}

void NavigationCore::leftToAnotherProgram()
{
    PromoteAddress = false;
    showPageOnScreen();
}

void NavigationCore::showPageOnScreen()
{
    // Shown so that it cannot deceive: lookalike hosts in their xn-- form,
    // direction and invisible characters encoded, page-sized text cut.
    const QString shown = DisplayText::address(m_pageOnScreen);
    // The box holds the whole address, which Enter and Refresh load again;
    // only what is drawn of it may be cut.
    if (!m_personEditing)
        m_boxText = DisplayText::wholeAddress(m_pageOnScreen);
    m_status = shown;
    m_caption = captionPrefix() + shown;
}

void NavigationCore::boxEdited(const QString &text)
{
    m_personEditing = true;
    m_boxText = text;
}

void NavigationCore::boxEditEnded()
{
    m_personEditing = false;
}

void NavigationCore::boxEditCancelled()
{
    m_personEditing = false;
    showPageOnScreen();
}

void NavigationCore::editEndedByKey()
{
    m_editEndsNoPick = true;
}

void NavigationCore::keyTyped()
{
    m_editEndsNoPick = false;
}

void NavigationCore::eventLoopTurned()
{
    m_editEndsNoPick = false;
}
