#pragma once

class QEvent;
class QObject;
class QWidget;

// An event filter that watches a widget and every widget under it, those
// added later included: the engine makes a web view's input child (its focus
// proxy) only once a page shows, and that child takes the input.
//
// WatchWidgetTree installs filter on widget and its children;
// WatchAddedChild, called from the filter's eventFilter for each event,
// watches a child as it is added.
void WatchWidgetTree(QObject *filter, QWidget *widget);
void WatchAddedChild(QObject *filter, QObject *watched, QEvent *event);
