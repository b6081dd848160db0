#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves the browser's own pages (OwnPages) for one profile, from memory.
// Only the program opens them: a request a web page started is refused, and
// so is any but GET.
class OwnPageHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    // The profile's handler, installed on first use.
    static OwnPageHandler &For(QWebEngineProfile &profile);

    // Keeps html and says the address that serves it.
    QUrl add(const QString &html);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit OwnPageHandler(QObject *parent);

    // A few recent pages, so that Back and Forward find them again.
    static constexpr int Kept = 32;
    QHash<QString, QByteArray> m_pages;
    QStringList m_order;
};
