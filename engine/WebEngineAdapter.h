#pragma once

#include "engine/EnginePage.h"
#include "engine/HtmlEngine.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineFullScreenRequest>

#include <functional>
#include <optional>
#include <vector>

class QWebEngineProfile;
class QWebEngineView;

// HtmlEngine over Qt WebEngine: one view with one EnginePage.
class WebEngineAdapter final : public HtmlEngine {
    Q_OBJECT

public:
    // The page lives in profile (cookies, cache, site data); without one, in
    // the engine's default profile.
    explicit WebEngineAdapter(QWebEngineProfile *profile = nullptr, QObject *parent = nullptr);
    ~WebEngineAdapter() override;

    QWidget *view() override;
    void Navigate(const QString &address) override;
    void Stop() override;
    void ExecWB(EngineCommand command, ExecOption option) override;
    int QueryStatusWB(EngineCommand command) override;

    bool hasDocument() const override;
    QUrl url() const override;
    QString title() const override;
    bool sameDocumentCommit() const override { return m_sameDocumentCommit; }
    void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done) override;
    void stopFinding() override;
    void pageSource(std::function<void(QString html)> done) override;
    void pageProperties(std::function<void(std::optional<PageProperties>)> done) override;
    void setZoom(const QString &zoomText, Done done) override;
    void collectLinks(std::function<void(LinkPart part)> receive) override;
    void print(QPrinter *printer, std::function<void(bool ok)> done) override;
    void printToPdf(
        const QPageLayout &layout, const QPageRanges &pages, std::function<void(const QByteArray &pdf)> done) override;
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void runIsolatedScript(const QString &script, std::function<void(const QVariant &result)> done) override;
    QUrl showOwnPage(const QString &html) override;
    QMenu *createStandardContextMenu() override;
    void answerPermission(const QUrl &origin, PagePermission permission, bool granted) override;
    void exitFullScreen() override;
    bool requestClose() override;

    EnginePage *page() const { return m_page; }

    // The load ahead's reports come as if it had just begun once Navigate()
    // takes it over. Another address, Stop or a close first lets the reports
    // of the load ahead through, then acts.
    void loadAhead(const QString &address) override;
    // The handler's engines are WebEngineAdapters of the same profile.
    void setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler) override;
    bool takeAddressNavigation() override;

private:
    // Wraps a page callback so that it runs only while the page and the
    // adapter are still there to act on the answer.
    template <typename Callback> auto whilePageOpen(Callback callback);
    // Reports the page's loading now, or holds it while a load ahead waits.
    template <typename Report> void report(Report report);
    void releaseAhead();
    // Asks the page for the links of listing from the from-th of its snapshot.
    void askLinks(quint64 listing, qsizetype from, std::function<void(LinkPart part)> receive);
    void passOnCertificateError(QWebEngineCertificateError error);
    void passOnPermissionRequest(const QUrl &origin, QWebEnginePage::Feature feature);
    void passOnFullScreenRequest(QWebEngineFullScreenRequest request);

    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
    bool m_pageClosing = false;
    std::function<void(bool)> m_printDone;
    std::optional<QUrl> m_ahead;
    bool m_sameDocumentCommit = false;
    std::vector<std::function<void()>> m_held;
    quint64 m_linkListing = 0;
};
