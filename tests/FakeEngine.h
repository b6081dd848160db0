#pragma once

#include "app/VantreelError.h"
#include "engine/HtmlEngine.h"

#include <QPointer>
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
    void ExecWB(EngineCommand command, ExecOption option) override { execs.push_back({command, option}); }
    int QueryStatusWB(EngineCommand) override { return queryStatus; }

    bool hasDocument() const override { return documentLoaded; }
    void findText(const QString &, bool, bool, std::function<void(bool)> done) override { done(false); }
    void pageSource(std::function<void(QString)> done) override { done(QString()); }
    void setZoom(const QString &, Done done) override { done(std::nullopt); }
    void collectLinks(std::function<void(QStringList)> done) override { done(links); }

    QStringList navigations;
    std::vector<bool> viewVisibleAtNavigate;
    QString failNavigateWith;
    int stops = 0;
    std::vector<Exec> execs;
    int queryStatus = CommandStatus::Supported | CommandStatus::Enabled;
    bool documentLoaded = false;
    QStringList links;

private:
    QPointer<QWidget> m_view = new QWidget;
};
