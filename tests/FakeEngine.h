/*
 * Plays the engine for tests: requests are logged in public members, answers come from public
 * members the test sets beforehand, and page events are raised by the test. Methods that take a
 * callback answer through a zero-delay timer, so the event loop must run before the answer
 * arrives. That answer is fixed when the request is made; changing the member afterwards affects
 * only later requests. Destroying the engine drops answers still waiting.
 */
#pragma once

#include "common/VantreelError.h"
#include "engine/HtmlEngine.h"

#include <QMenu>
#include <QPageLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

// An engine that records what it is asked and raises events on demand.
class FakeEngine final : public HtmlEngine {
    Q_OBJECT

public:
    struct Exec {
        EngineCommand command;
        ExecOption option;
    };

    // The view has no parent unless a window adopts it. If that window has already deleted it, the
    // QPointer is null and this does nothing.
    ~FakeEngine() override { delete m_view; }

    QWidget *view() override { return m_view; }

    // A navigation as the real engine reports it: requested, then shown.
    void reportAndCommit(const QString &url)
    {
        // Set before the signals, because a slot may ask sameDocumentCommit() while it handles
        // them.
        sameDocument = false;
        emit BeforeNavigate2(url);
        emit NavigateComplete2(url);
    }
    // The page changing its own address (pushState, a fragment): a commit
    // that no reported navigation led to.
    void commitInSameDocument(const QString &url)
    {
        sameDocument = true;
        emit NavigateComplete2(url);
    }

    void Navigate(const QString &address) override
    {
        // Logged before the possible throw, so failed attempts count too. No event follows by
        // itself: the test calls reportAndCommit() to play the page's arrival.
        navigations.push_back(address);
        // Goes with the entry of the same index in navigations, so a test can check that the view
        // was shown before the load. The view must still exist here.
        viewVisibleAtNavigate.push_back(m_view->isVisible());
        if (!failNavigateWith.isEmpty())
            throw VantreelError(failNavigateWith);
    }
    void Stop() override { ++stops; }
    void ExecWB(EngineCommand command, ExecOption option) override
    {
        // As in Navigate(), a command that then throws is still logged.
        execs.push_back({command, option});
        if (!failExecWith.isEmpty())
            throw VantreelError(failExecWith);
    }
    int QueryStatusWB(EngineCommand) override { return queryStatus; }

    bool hasDocument() const override { return documentLoaded; }
    // A fixed address, whatever was navigated to.
    QUrl url() const override { return documentLoaded ? QUrl(QStringLiteral("http://page.test/")) : QUrl(); }
    QString title() const override { return pageTitle; }
    bool sameDocumentCommit() const override { return sameDocument; }
    // Answers come later, from the event loop, as a real page's do.
    void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool)> done) override
    {
        finds.push_back({text, matchCase, backward});
        // The result is a plain search of pageText; backward is logged but does not change it.
        QTimer::singleShot(0, this, [done, found = pageText.contains(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)] { done(found); });
    }
    void stopFinding() override { ++findsStopped; }
    void answerPermission(const QUrl &origin, PagePermission permission, bool granted) override
    {
        permissionAnswers.push_back({origin, permission, granted});
    }
    void exitFullScreen() override { ++fullScreenExits; }
    void setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler) override
    {
        newWindow = std::move(handler);
    }
    // Reading clears the mark, so a second call gives false until the test sets it again.
    bool takeAddressNavigation() override { return std::exchange(addressNavigation, false); }
    void pageSource(std::function<void(QString)> done) override
    {
        // The same pageText serves as the source here and as the text findText() searches.
        QTimer::singleShot(0, this, [done, html = pageText] { done(html); });
    }
    void pageProperties(std::function<void(std::optional<PageProperties>)> done) override
    {
        QTimer::singleShot(0, this, [done, answer = properties] { done(answer); });
    }
    void print(QPrinter *, std::function<void(bool)> done) override
    {
        ++prints;
        // The printer is not touched; only the count and the answer show that printing was asked
        // for.
        QTimer::singleShot(0, this, [done, ok = printSucceeds] { done(ok); });
    }
    void printToPdf(
        const QPageLayout &layout, const QPageRanges &, std::function<void(const QByteArray &)> done) override
    {
        pdfLayouts.push_back(layout);
        QTimer::singleShot(0, this, [done, answer = pdf] { done(answer); });
    }
    // Answers come later, from the event loop, as a real page's do.
    void setZoom(const QString &zoomText, Done done) override
    {
        // Only the text is logged: zoomFactor() does not change with it.
        zoomTexts << zoomText;
        QTimer::singleShot(0, this, [done, error = zoomError] { done(error); });
    }
    void collectLinks(std::function<void(LinkPart)> receive) override
    {
        // The links go out in a single call, with the list's own size as the count; receive is not
        // called again.
        QTimer::singleShot(0, this, [receive, targets = links] { receive({targets, targets.size(), true}); });
    }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override { zoom = factor; }
    // Answers come later, from the event loop, as a real page's do: the
    // answer scriptAnswer gives for the script, or an invalid QVariant.
    void runIsolatedScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        scripts << script;
        // scriptAnswer itself runs now, inside the call; only the delivery of its result waits.
        QTimer::singleShot(0, this, [done, answer = scriptAnswer ? scriptAnswer(script) : QVariant()] { done(answer); });
    }
    QUrl showOwnPage(const QString &html) override
    {
        ownPages << html;
        // Numbered after the page is added, so the first page gets 1 and the second 2, and each
        // has an address of its own.
        return QUrl(QStringLiteral("vantreel-reader:%1").arg(ownPages.size()));
    }
    QMenu *createStandardContextMenu() override
    {
        ++contextMenus;
        // The menu has no parent, so whoever asked for it must delete it.
        return new QMenu;
    }

    QStringList navigations;
    std::vector<bool> viewVisibleAtNavigate;
    // While this is not empty, every Navigate() throws with it; failExecWith does the same for
    // ExecWB().
    QString failNavigateWith;
    int stops = 0;
    std::vector<Exec> execs;
    QString failExecWith;
    int queryStatus = CommandStatus::Supported | CommandStatus::Enabled;
    bool documentLoaded = false;
    // A navigation to an address the program loaded is under way (takeAddressNavigation).
    bool addressNavigation = false;
    QStringList links;
    QStringList zoomTexts;
    std::optional<QString> zoomError;
    struct Find {
        QString text;
        bool matchCase;
        bool backward;
    };
    std::vector<Find> finds;
    int findsStopped = 0;
    QString pageText;
    QString pageTitle;
    bool sameDocument = false;
    std::optional<PageProperties> properties;
    int prints = 0;
    // Empty until the program sets its handler; a test calls it to play a page opening a window.
    std::function<HtmlEngine *(NewWindowPlace)> newWindow;
    double zoom = 1.0;
    QStringList scripts;
    std::function<QVariant(const QString &script)> scriptAnswer;
    QStringList ownPages;
    int contextMenus = 0;
    struct PermissionAnswer {
        QUrl origin;
        PagePermission permission;
        bool granted;
    };
    std::vector<PermissionAnswer> permissionAnswers;
    int fullScreenExits = 0;
    bool printSucceeds = true;
    std::vector<QPageLayout> pdfLayouts;
    // What printToPdf answers; empty: the engine could not make it.
    QByteArray pdf = "%PDF-1.4 made by the fake engine\n%%EOF\n";

private:
    // A QPointer because a window that takes the view as a child deletes it with itself; view()
    // then returns null.
    QPointer<QWidget> m_view = new QWidget;
};
