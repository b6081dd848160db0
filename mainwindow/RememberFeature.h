#pragma once

#include "mainwindow/WindowFeature.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class BrowserStore;
namespace Ui {
class TMainForm;
}

// What the browser remembers, as the window offers it: each document visited
// and its title recorded in the history (once, however often the page changes
// its own address), Go's "History...", the Favorites menu with "Add to
// Favorites...", "Organize Favorites..." and "Find in Favorites...", the
// address box's suggestions,
// and File's "Clear Private Data...". Without a store (a test's window) the
// commands do nothing.
class RememberFeature final : public WindowFeature {
    Q_OBJECT

public:
    RememberFeature(WindowHost &host, Ui::TMainForm &form, BrowserStore *store,
        std::function<void()> clearEngineData);

private:
    void History1Click();
    void AddToFavorites1Click();
    void OrganizeFavorites1Click();
    // Organize Favorites as it was left, with its find box ready, or with item shown.
    enum class Organize { AsLeft, Find, Show };
    void organizeFavorites(Organize start, qint64 item = 0);
    void ClearPrivateData1Click();
    void openRemembered(const QUrl &url);

    BrowserStore *m_store;
    std::function<void()> m_clearEngineData;
    QPointer<QWidget> m_historyWindow;
    // The address the history has for the document on screen.
    QUrl m_document;
};
