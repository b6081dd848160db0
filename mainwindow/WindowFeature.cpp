/*
 * Parents each feature to the host's window, which then deletes it.
 */
#include "mainwindow/WindowFeature.h"

#include <QWidget>

WindowFeature::WindowFeature(WindowHost &host)
    : QObject(host.window())
    , m_host(host)
{
}
