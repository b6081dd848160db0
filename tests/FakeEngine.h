#pragma once

#include "common/VantreelError.h"
#include "engine/HtmlEngine.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

// An engine that records what it is asked and raises events on demand.
class FakeEngine final : public HtmlEngine {
    Q_OBJECT

public:
    struct Exec {
        EngineCommand command;
        ExecOption option;
    };

    ~FakeEngine() override
    {
        if (m_view && !m_view->parent())
            delete m_view;
    }

    QWidget *view() override { return m_view; }

    void Navigate(const QString &address) override
    {
        navigations.push_back(address);
        viewVisibleAtNavigate.push_back(m_view->isVisible());
        if (!failNavigateWith.isEmpty())
            throw VantreelError(failNavigateWith);
    }
    void Stop() override { ++stops; }
    void ExecWB(EngineCommand command, ExecOption option) override
    {
        execs.push_back({command, option});
        if (!failExecWith.isEmpty())
            throw VantreelError(failExecWith);
    }
    int QueryStatusWB(EngineCommand) override { return queryStatus; }

    bool hasDocument() const override { return documentLoaded; }
    void findText(const QString &, bool, bool, std::function<void(bool)> done) override { done(false); }
    void pageSource(std::function<void(QString)> done) override { done(QString()); }
    // Answers come later, from the event loop, as a real page's do.
    void setZoom(const QString &zoomText, Done done) override
    {
        zoomTexts << zoomText;
        QTimer::singleShot(0, this, [done, error = zoomError] { done(error); });
    }
    void collectLinks(std::function<void(QStringList)> done) override
    {
        QTimer::singleShot(0, this, [done, targets = links] { done(targets); });
    }
    void showFindDialog() override { ++findDialogs; }
    void showPageSource() override { ++pageSources; }

    QStringList navigations;
    std::vector<bool> viewVisibleAtNavigate;
    QString failNavigateWith;
    int stops = 0;
    std::vector<Exec> execs;
    QString failExecWith;
    int queryStatus = CommandStatus::Supported | CommandStatus::Enabled;
    bool documentLoaded = false;
    QStringList links;
    QStringList zoomTexts;
    std::optional<QString> zoomError;
    int findDialogs = 0;
    int pageSources = 0;

private:
    QPointer<QWidget> m_view = new QWidget;
};
