/*
 * Reads and sets the page's zoom through the engine's view, provided that is a QWebEngineView;
 * with any other view, zoom reads as 1.0 and setting it does nothing.
 */
#pragma once
// TEMPORARY until the engine interface carries these: removed in this round.
#include "engine/HtmlEngine.h"

#include <QWebEnginePage>
#include <QWebEngineView>

inline QWebEnginePage *ShimPage(HtmlEngine &engine)
{
    auto *view = qobject_cast<QWebEngineView *>(engine.view());
    return view ? view->page() : nullptr;
}
inline double ShimZoomFactor(HtmlEngine &engine)
{
    QWebEnginePage *page = ShimPage(engine);
    return page ? page->zoomFactor() : 1.0;
}
inline void ShimSetZoomFactor(HtmlEngine &engine, double factor)
{
    if (QWebEnginePage *page = ShimPage(engine))
        page->setZoomFactor(factor);
}
