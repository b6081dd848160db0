#pragma once

#include "engine/EnginePage.h"
#include "engine/HtmlEngine.h"

#include <QPointer>

class QWebEngineView;

// HtmlEngine over Qt WebEngine: one view with one EnginePage.
class WebEngineAdapter final : public HtmlEngine {
    Q_OBJECT

public:
    explicit WebEngineAdapter(QObject *parent = nullptr);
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

    EnginePage *page() const { return m_page; }

private:
    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
};
