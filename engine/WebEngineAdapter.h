#pragma once

#include "engine/EnginePage.h"
#include "engine/HtmlEngine.h"

#include <QPointer>

#include <memory>

class FindDialog;
class PagePrinter;
class PagePropertiesDialog;
class QPrinter;
class QWebEngineView;

// HtmlEngine over Qt WebEngine: one view with one EnginePage.
class WebEngineAdapter final : public HtmlEngine {
    Q_OBJECT

public:
    explicit WebEngineAdapter(QObject *parent = nullptr);
    // Prints on the given printer rather than on the default one; tests pass
    // a printer that writes a PDF file.
    explicit WebEngineAdapter(std::unique_ptr<QPrinter> printer, QObject *parent = nullptr);
    ~WebEngineAdapter() override;

    QWidget *view() override;
    void Navigate(const QString &address) override;
    void Stop() override;
    void ExecWB(EngineCommand command, ExecOption option) override;
    int QueryStatusWB(EngineCommand command) override;

    bool hasDocument() const override;
    void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done) override;
    void pageSource(std::function<void(QString html)> done) override;
    void setZoom(const QString &zoomText, Done done) override;
    void collectLinks(std::function<void(QStringList targets)> done) override;
    void showFindDialog() override;
    void showPageSource() override;

    EnginePage *page() const { return m_page; }

private:
    void find(const QString &text, QWebEnginePage::FindFlags flags, std::function<void(bool found)> done);
    void showProperties();
    // Wraps a page callback so that it runs only while the page and the
    // adapter are still there to act on the answer.
    template <typename Callback> auto whilePageOpen(Callback callback);

    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
    bool m_pageClosing = false;
    PagePrinter *m_pagePrinter = nullptr;
    QPointer<FindDialog> m_findDialog;
    int m_findRequests = 0;
    QPointer<PagePropertiesDialog> m_propertiesDialog;
};
