#include "prompts/PageQuestions.h"

#include "prompts/PromptMemory.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QTimer>
#include <QWidget>

namespace {

// Requests a page may make only on the person's click or key: made on load,
// they are how pages bury people in boxes.
bool needsActivation(PagePermission permission)
{
    return permission == PagePermission::Notifications || permission == PagePermission::Location;
}

QString siteOf(const QUrl &url)
{
    return url.scheme().toLower() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(-1));
}

} // namespace

// A question waiting for its turn. ask shows the box and gives 1 for the
// answer that lets the page go on, 0 for the safe one; each of answered is
// told that answer: one for the request that asked, one for each same
// request that came meanwhile.
struct PageQuestions::Waiting {
    QString key;
    std::function<int()> ask;
    std::vector<std::function<void(int)>> answered;
};

PageQuestions::PageQuestions(WebPrompts &prompts, PromptMemory &memory, QWidget *window, RecentActivation activation,
    ConsumeActivation consume)
    : m_prompts(prompts)
    , m_memory(memory)
    , m_window(window)
    , m_recentActivation(std::move(activation))
    , m_consumeActivation(std::move(consume))
{ }

// Questions still waiting are dropped unanswered: the engine takes that as
// the safe answer.
PageQuestions::~PageQuestions() = default;

void PageQuestions::signIn(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost)
{
    // The engine takes the answer when this returns: no name and password
    // makes it show the server's own answer rather than try again.
    if (m_asking)
        return AnswerAuthentication(authenticator, std::nullopt);
    SignInRequest request;
    request.target = proxyHost.isEmpty() ? SignInTarget::Server : SignInTarget::Proxy;
    request.url = url.adjusted(QUrl::RemoveUserInfo);
    request.realm = authenticator->realm();
    request.proxyHost = proxyHost;
    request.user = url.userName();
    m_asking = true;
    std::optional<Credentials> answer;
    try {
        answer = m_prompts.askSignIn(m_window, request);
    } catch (...) {
        m_asking = false;
        throw;
    }
    m_asking = false;
    AnswerAuthentication(authenticator, answer);
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &PageQuestions::askNext);
}

void PageQuestions::certificate(UntrustedCertificate certificate, std::function<void()> wentBack)
{
    // A certificate that may not be let through gets the engine's own error page.
    if (!certificate.isOverridable())
        return certificate.reject();
    if (m_memory.certificateAllowed(certificate))
        return certificate.accept();
    // Asked once the engine's call has returned.
    certificate.defer();
    auto question = std::make_unique<Waiting>();
    question->key = QLatin1String("certificate ") + siteOf(certificate.url()) + QLatin1Char(' ')
        + QString::fromLatin1(
            QCryptographicHash::hash(certificate.leafCertificate(), QCryptographicHash::Sha256).toHex());
    question->ask = [this, certificate] {
        if (m_memory.certificateAllowed(certificate))
            return 1;
        if (m_prompts.askCertificate(m_window, certificate.problem(), certificate.url()) != CertificateAnswer::Continue)
            return 0;
        m_memory.allowCertificate(certificate);
        return 1;
    };
    question->answered.push_back([certificate, wentBack = std::move(wentBack)](int answer) mutable {
        if (answer) {
            certificate.accept();
            return;
        }
        if (wentBack)
            wentBack();
        certificate.reject();
    });
    enqueue(std::move(question));
}

void PageQuestions::permission(
    const QUrl &origin, PagePermission permission, std::function<void(bool granted)> answer)
{
    // The page always gets an answer, kept for the site until the program ends.
    if (const auto remembered = m_memory.permission(origin, permission))
        return answer(*remembered == PermissionAnswer::Allow);
    if (needsActivation(permission) && m_recentActivation && !m_recentActivation())
        return answer(false);
    auto question = std::make_unique<Waiting>();
    question->key
        = QLatin1String("permission ") + siteOf(origin) + QLatin1Char(' ') + QString::number(int(permission));
    question->ask = [this, origin, permission] {
        PermissionAnswer given = PermissionAnswer::Deny;
        if (const auto remembered = m_memory.permission(origin, permission)) {
            given = *remembered;
        } else {
            given = m_prompts.askPermission(m_window, origin, permission);
            m_memory.rememberPermission(origin, permission, given);
        }
        return given == PermissionAnswer::Allow ? 1 : 0;
    };
    question->answered.push_back([answer = std::move(answer)](int given) { answer(given == 1); });
    enqueue(std::move(question));
}

void PageQuestions::externalLink(const QUrl &address, std::function<void()> open)
{
    if (!launchAllowed())
        return;
    // mailto: goes straight to the mail program, as the launch bar's button
    // does; any other program is named to the person first.
    if (address.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return open();
    auto question = std::make_unique<Waiting>();
    question->key = QLatin1String("program ") + address.toString();
    question->ask = [this, address] {
        // Asked after one the person refused while it waited.
        if (!launchAllowed())
            return 0;
        return m_prompts.askExternalLink(m_window, address) == ExternalLinkAnswer::Open ? 1 : 0;
    };
    // The same link clicked again while its question is open opens once.
    question->answered.push_back([this, open = std::move(open)](int given) {
        if (given)
            open();
        else
            refuseLaunches();
    });
    enqueue(std::move(question));
}

bool PageQuestions::launchAllowed()
{
    if (!m_launchesRefused || !m_recentActivation)
        return true;
    if (!m_recentActivation())
        return false;
    m_launchesRefused = false;
    return true;
}

void PageQuestions::launchFailed()
{
    refuseLaunches();
}

// The click that let the page ask is spent: a page that asks again at once,
// in a loop, finds none.
void PageQuestions::refuseLaunches()
{
    m_launchesRefused = true;
    if (m_consumeActivation)
        m_consumeActivation();
}

void PageQuestions::enqueue(std::unique_ptr<Waiting> question)
{
    const auto join = [&](Waiting &same) {
        // The later request gets the earlier one's answer, but is answered only
        // once: a second open of the same program stays with the first.
        if (!question->key.startsWith(QLatin1String("program ")))
            for (auto &answered : question->answered)
                same.answered.push_back(std::move(answered));
    };
    if (m_current && m_current->key == question->key)
        return join(*m_current);
    for (const auto &waiting : m_waiting)
        if (waiting->key == question->key)
            return join(*waiting);
    m_waiting.push_back(std::move(question));
    if (!m_asking)
        QTimer::singleShot(0, this, &PageQuestions::askNext);
}

void PageQuestions::askNext()
{
    if (m_asking || m_waiting.empty())
        return;
    std::unique_ptr<Waiting> question = std::move(m_waiting.front());
    m_waiting.pop_front();
    const QPointer<PageQuestions> self(this);
    m_asking = true;
    m_current = question.get();
    int answer = 0;
    try {
        answer = question->ask();
    } catch (...) {
        if (self) {
            m_asking = false;
            m_current = nullptr;
            QTimer::singleShot(0, this, &PageQuestions::askNext);
        }
        throw;
    }
    // The window went while its question was open: the page goes with it.
    if (!self)
        return;
    m_asking = false;
    m_current = nullptr;
    for (auto &answered : question->answered)
        answered(answer);
    if (self && !m_waiting.empty())
        QTimer::singleShot(0, this, &PageQuestions::askNext);
}
