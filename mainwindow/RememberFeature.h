#pragma once

#include "mainwindow/WindowFeature.h"

#include <QPointer>

#include <functional>

class BrowserStore;
class QUrl;
namespace Ui {
class TMainForm;
}

// What the browser remembers, as the window offers it: each page visited and
// its title recorded in the history, Go's "History...", the Favorites menu
// with "Add to Favorites..." and "Organize Favorites...", the address box's
// suggestions, and File's "Clear Private Data...". Without a store (a test's
// window) the commands do nothing.
class RememberFeature final : public WindowFeature {
    Q_OBJECT

public:
    RememberFeature(WindowHost &host, Ui::TMainForm &form, BrowserStore *store,
        std::function<void()> clearEngineData);

private:
    void History1Click();
    void AddToFavorites1Click();
    void OrganizeFavorites1Click();
    void ClearPrivateData1Click();
    void openRemembered(const QUrl &url);

    BrowserStore *m_store;
    std::function<void()> m_clearEngineData;
    QPointer<QWidget> m_historyWindow;
};
