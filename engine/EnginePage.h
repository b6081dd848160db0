#pragma once

#include <QWebEnginePage>

// The page's policy: the single place where a navigation of the top-level
// page is reported. Frames inside the page and redirects of a navigation
// already under way are not reported, and no navigation is ever refused.
class EnginePage final : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;
    ~EnginePage() override;

signals:
    void navigationRequested(const QUrl &url);
    // The page is being destroyed. The engine then answers every request still
    // pending with an empty result, which must not be taken for the page's.
    void closing();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
