/*
 * Sets the program-wide name, style and window icon at construction, then wraps event delivery so
 * that an exception leaving a handler becomes an error report.
 */
#include "app/Application.h"

#include "common/DeferredStyleIcons.h"
#include "common/DrawnGlyphs.h"
#include "common/ErrorBox.h"
#include "common/ProgramName.h"

#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(ProgramName));
    setDesktopFileName(QStringLiteral("org.vantreel.Vantreel"));
    // A fresh instance is created by name because setStyle deletes the application's previous
    // style.
    setStyle(new DeferredStyleIcons(QStyleFactory::create(style()->name())));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        AddDrawnGlyph(icon, QStringLiteral("app/vantreel-%1").arg(size));
    setWindowIcon(icon);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
    // An event whose delivery threw counts as not handled.
    return false;
}
