#pragma once

// The test suite's one toolkit of synchronous helpers, in the manner of Qt
// WebEngine's own tests/auto/util/util.h.

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable QStrings in GoogleTest's failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Waits in a running event loop until done() holds or timeout ms pass.
// QTest::qWaitFor's short slices of event processing starve the engine's own
// work, which costs a page load seconds instead of milliseconds.
inline bool WaitUntil(const std::function<bool()> &done, int timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return done();
}

// Catches one answer of a callback and waits for it. The callback may
// outlive the spy (an answer after the wait gave up) and then goes nowhere.
template <typename T> class CallbackSpy {
public:
    std::function<void(const T &)> ref()
    {
        return [value = m_value](const T &answer) { *value = answer; };
    }
    bool wasCalled() const { return m_value->has_value(); }
    // The answer, once it came within timeout ms; a default T otherwise.
    T waitForResult(int timeout = 10000)
    {
        WaitUntil([this] { return m_value->has_value(); }, timeout);
        return m_value->value_or(T());
    }

private:
    std::shared_ptr<std::optional<T>> m_value = std::make_shared<std::optional<T>>();
};

// Loads url in page and waits for the load to end; true when it succeeded.
inline bool loadSync(QWebEnginePage *page, const QUrl &url, int timeout = 20000)
{
    CallbackSpy<bool> finished;
    const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, finished.ref());
    page->load(url);
    const bool ok = finished.waitForResult(timeout);
    QObject::disconnect(connection);
    return ok;
}

inline QVariant evaluateJavaScriptSync(QWebEnginePage *page, const QString &script)
{
    CallbackSpy<QVariant> spy;
    page->runJavaScript(script, spy.ref());
    const QVariant result = spy.waitForResult();
    if (!spy.wasCalled())
        qWarning("the page did not answer %s", qPrintable(script));
    return result;
}

inline QString toHtmlSync(QWebEnginePage *page)
{
    CallbackSpy<QString> spy;
    page->toHtml(spy.ref());
    return spy.waitForResult();
}
