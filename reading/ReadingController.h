#pragma once

#include "reading/ReadingVoice.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

enum class ReadingState { Idle, Reading, Paused };

// What a reading aloud is doing, decided without any page or sound device:
// idle, reading or paused, which sentence is current, and what the voice is
// told. The owner reports each event (start, the voice's answers, pause,
// resume, stop, the page left) and learns of changes through the two
// callbacks. A voice's answer that belongs to an earlier sentence or an
// earlier reading (it may arrive after a stop) is ignored.
class ReadingController final {
public:
    struct Listener {
        // The sentence now read (its index in the reading), or -1 when none.
        std::function<void(int index)> currentChanged;
        std::function<void(ReadingState state)> stateChanged;
        // The voice failed; the reading has stopped.
        std::function<void(const QString &message)> failed;
    };

    // The voice answers this controller from now on, until it is destroyed.
    explicit ReadingController(ReadingVoice &voice, Listener listener = {});
    ~ReadingController();
    ReadingController(const ReadingController &) = delete;
    ReadingController &operator=(const ReadingController &) = delete;

    // A new reading of these sentences; one in progress stops first. No
    // sentence: nothing is read.
    void start(QStringList sentences, QString language);
    void pause();
    void resume();
    void stop();
    // The page the reading belongs to is left (navigation, window closed).
    void navigatedAway();

    // The voice's answers.
    void sentenceDone(std::uint64_t token);
    void voiceFailed(std::uint64_t token, const QString &message);

    ReadingState state() const { return m_state; }
    int current() const { return m_state == ReadingState::Idle ? -1 : m_index; }

private:
    void speakCurrent();
    void finish();
    void setState(ReadingState state);
    std::uint64_t tokenFor(int index) const;

    ReadingVoice &m_voice;
    Listener m_listener;
    QStringList m_sentences;
    QString m_language;
    ReadingState m_state = ReadingState::Idle;
    int m_index = -1;
    // Each reading has its own number; a token is (reading, sentence).
    std::uint64_t m_reading = 0;
    // Paused just after the voice had finished a sentence: the next one is
    // spoken on resume.
    bool m_nextDue = false;
};
