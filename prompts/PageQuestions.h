#pragma once

#include "prompts/WebPrompts.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class PromptMemory;
class QAuthenticator;
class QWidget;

// Answers every question a window's page asks the person: sign-in,
// certificate, permission, and whether to hand an address to another
// program. The window connects the engine's requests here and does the
// engine's part of each answer through the callbacks it passes.
//
// One question is on screen at a time: a question that comes while another
// is asked waits for it, and the same question from the same site waits for
// the one already asked and takes its answer. An answer the run keeps
// (PromptMemory) is given without a box. A page that asks for notifications
// or the person's location while the person has not just clicked or typed in
// it is denied without a box. Neither is a page's other program after the
// person said Cancel to it or it failed to start: until the person clicks or
// types in the page again, the page's further requests for one are dropped,
// so that a page repeating one cannot bring its box back without end. Every question has a safe answer (no sign-in,
// Go back, Deny, Cancel); a question still waiting when the window goes is
// dropped unanswered, which the engine takes as the safe answer.
//
// The window owns it and keeps it no longer than its engine, whose answers the
// callbacks give.
class PageQuestions final : public QObject {
    Q_OBJECT

public:
    // Whether the person clicked or typed in the window's page a moment ago.
    using RecentActivation = std::function<bool()>;
    // Forgets that click or key: the next request needs a new one.
    using ConsumeActivation = std::function<void()>;

    PageQuestions(WebPrompts &prompts, PromptMemory &memory, QWidget *window, RecentActivation activation = {},
        ConsumeActivation consume = {});
    ~PageQuestions() override;

    // Fills in authenticator before returning, as the engine takes the answer
    // then. While another question is on screen the safe answer is given at
    // once: sign-in boxes never stack.
    void signIn(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    // certificate must be for the page's own address; the engine refuses on
    // its own a certificate of anything else. wentBack runs when the person
    // chose Go back, before the certificate is refused.
    void certificate(UntrustedCertificate certificate, std::function<void()> wentBack);
    // answer runs exactly once, later, with whether the page may.
    void permission(const QUrl &origin, PagePermission permission, std::function<void(bool granted)> answer);
    // open runs when the person agreed to hand address to its program; mailto:
    // needs no question.
    void externalLink(const QUrl &address, std::function<void()> open);
    // The program open started did not take the address.
    void launchFailed();

    // Whether a question is on screen or waiting.
    bool busy() const { return m_asking || !m_waiting.empty(); }

private:
    struct Waiting;
    void enqueue(std::unique_ptr<Waiting> question);
    void askNext();
    bool launchAllowed();
    void refuseLaunches();

    WebPrompts &m_prompts;
    PromptMemory &m_memory;
    QPointer<QWidget> m_window;
    RecentActivation m_recentActivation;
    ConsumeActivation m_consumeActivation;
    // A launch was refused or failed: the next needs a new click or key.
    bool m_launchesRefused = false;
    bool m_asking = false;
    // The question on screen, while it is a queued one.
    Waiting *m_current = nullptr;
    std::deque<std::unique_ptr<Waiting>> m_waiting;
};
