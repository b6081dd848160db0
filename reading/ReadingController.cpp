/*
 * Takes a voice through a list of sentences one at a time and reports each change to the listener.
 * start() speaks the first sentence, and sentenceDone() with the current token moves on to the
 * next until finish() returns everything to idle. A token ties an answer to its reading and
 * sentence, which is how late answers are told apart. Nothing here locks, so calls and answers
 * belong on one thread.
 */
#include "reading/ReadingController.h"

ReadingController::ReadingController(ReadingVoice &voice, Listener listener)
    : m_voice(voice)
    , m_listener(std::move(listener))
{
    m_voice.answerTo({[this](std::uint64_t token) { sentenceDone(token); },
        [this](std::uint64_t token, const QString &message) { voiceFailed(token, message); }});
}

ReadingController::~ReadingController()
{
    m_voice.stop();
    // The callbacks capture this, so the voice, which outlives the controller, must drop them
    // here.
    m_voice.answerTo({});
}

std::uint64_t ReadingController::tokenFor(int index) const
{
    // Reading 3, sentence 5 gives 0x300000005.
    return (m_reading << 32) | std::uint32_t(index);
}

void ReadingController::setState(ReadingState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_listener.stateChanged)
        m_listener.stateChanged(state);
}

void ReadingController::speakCurrent()
{
    m_nextDue = false;
    if (m_listener.currentChanged)
        m_listener.currentChanged(m_index);
    m_voice.speak(tokenFor(m_index), m_sentences.at(m_index), m_language);
}

void ReadingController::finish()
{
    const bool wasReading = m_state != ReadingState::Idle;
    // Tokens handed out before this no longer match, even once a new reading is under way.
    ++m_reading;
    m_sentences.clear();
    m_index = -1;
    m_nextDue = false;
    setState(ReadingState::Idle);
    if (wasReading && m_listener.currentChanged)
        m_listener.currentChanged(-1);
}

void ReadingController::start(QStringList sentences, QString language)
{
    if (m_state != ReadingState::Idle) {
        m_voice.stop();
        finish();
    }
    if (sentences.isEmpty())
        return;
    ++m_reading;
    m_sentences = std::move(sentences);
    m_language = std::move(language);
    m_index = 0;
    setState(ReadingState::Reading);
    speakCurrent();
}

void ReadingController::pause()
{
    if (m_state != ReadingState::Reading)
        return;
    m_voice.pause();
    setState(ReadingState::Paused);
}

void ReadingController::resume()
{
    if (m_state != ReadingState::Paused)
        return;
    m_voice.resume();
    setState(ReadingState::Reading);
    // The voice had nothing left to carry on with, as m_index already points at a sentence not yet
    // spoken.
    if (m_nextDue)
        speakCurrent();
}

void ReadingController::stop()
{
    if (m_state == ReadingState::Idle)
        return;
    m_voice.stop();
    finish();
}

void ReadingController::navigatedAway()
{
    stop();
}

void ReadingController::sentenceDone(std::uint64_t token)
{
    if (m_state == ReadingState::Idle || m_nextDue || token != tokenFor(m_index))
        return;
    if (m_index + 1 >= m_sentences.size()) {
        finish();
        return;
    }
    ++m_index;
    if (m_state == ReadingState::Paused) {
        m_nextDue = true;
        return;
    }
    speakCurrent();
}

void ReadingController::voiceFailed(std::uint64_t token, const QString &message)
{
    // Only the reading's number is compared, so a failure for an earlier sentence of this reading
    // ends it too.
    if (m_state == ReadingState::Idle || token >> 32 != m_reading)
        return;
    m_voice.stop();
    finish();
    if (m_listener.failed)
        m_listener.failed(message);
}
