/*
 * Keeps each request's data and callback in one heap block that its copies hold through a
 * shared_ptr. accept(), reject() and the block's destructor all answer through answerOnce, and the
 * emptied callback is the only record that an answer was given.
 */
#include "engine/EngineRequests.h"

#include <utility>

namespace {

// Gives answer once; whatever comes after the first answer is too late.
template <typename Answer> void answerOnce(Answer &answer, bool accepted)
{
    // The callback is emptied before it runs, so an accept() or reject() made from inside it finds
    // nothing to call. With accept(), then reject(), then the last copy gone, it runs once, with
    // true.
    if (auto pending = std::exchange(answer, nullptr))
        pending(accepted);
}

} // namespace

struct UntrustedCertificate::Question {
    QUrl url;
    CertificateProblem problem = CertificateProblem::Other;
    QByteArray leafCertificate;
    bool overridable = false;
    Answer answer;
    Deferral deferral;

    // The safe answer for a question that no one answered.
    ~Question() { answerOnce(answer, false); }
};

UntrustedCertificate::UntrustedCertificate(QUrl url, CertificateProblem problem, QByteArray leafCertificate,
    bool overridable, Answer answer, Deferral deferral)
    : m_question(std::make_shared<Question>())
{
    m_question->url = std::move(url);
    m_question->problem = problem;
    m_question->leafCertificate = std::move(leafCertificate);
    m_question->overridable = overridable;
    m_question->answer = std::move(answer);
    m_question->deferral = std::move(deferral);
}

QUrl UntrustedCertificate::url() const
{
    return m_question->url;
}

CertificateProblem UntrustedCertificate::problem() const
{
    return m_question->problem;
}

QByteArray UntrustedCertificate::leafCertificate() const
{
    return m_question->leafCertificate;
}

bool UntrustedCertificate::isOverridable() const
{
    return m_question->overridable;
}

void UntrustedCertificate::defer()
{
    // Once answered there is nothing left to wait for. Before that, the exchange below makes a
    // second defer() do nothing, and an empty Deferral is skipped.
    if (!m_question->answer)
        return;
    if (auto deferral = std::exchange(m_question->deferral, nullptr))
        deferral();
}

void UntrustedCertificate::accept()
{
    answerOnce(m_question->answer, true);
}

void UntrustedCertificate::reject()
{
    answerOnce(m_question->answer, false);
}

struct FullScreenChange::Request {
    QUrl origin;
    bool entering = false;
    Answer answer;

    // Runs when the last copy goes, before the members are destroyed, so the callback can still be
    // called; after an earlier answer it is empty and nothing happens.
    ~Request() { answerOnce(answer, false); }
};

FullScreenChange::FullScreenChange(QUrl origin, bool entering, Answer answer)
    : m_request(std::make_shared<Request>())
{
    m_request->origin = std::move(origin);
    m_request->entering = entering;
    m_request->answer = std::move(answer);
}

QUrl FullScreenChange::origin() const
{
    return m_request->origin;
}

bool FullScreenChange::entering() const
{
    return m_request->entering;
}

void FullScreenChange::accept()
{
    answerOnce(m_request->answer, true);
}

void FullScreenChange::reject()
{
    answerOnce(m_request->answer, false);
}
