#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The voice a reading speaks through, one sentence at a time, without
// blocking its caller. speak() starts a sentence (a reading asks for the next
// one only once told the last is done; a sentence given while one is spoken
// replaces it); the voice answers on its owner's thread, through the answers
// it was given, with the sentence's token: sentenceDone once the sentence has
// been played, failed (the voice's error text) when it cannot synthesise or
// play. pause() holds the sound at once and resume() carries on from there;
// stop() silences it at once and forgets the sentence, which then reports
// nothing.
class ReadingVoice {
public:
    virtual ~ReadingVoice() = default;

    virtual void speak(std::uint64_t token, const QString &sentence, const QString &language) = 0;
    // A reading in language is about to start: a voice may load what it
    // needs meanwhile. Nothing is said and nothing is answered.
    virtual void prepare(const QString &language) { Q_UNUSED(language); }
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Words per minute, within [MinimumRate, MaximumRate]; applies from the
    // next sentence.
    virtual void setRate(int wordsPerMinute) = 0;

    struct Answers {
        std::function<void(std::uint64_t token)> sentenceDone;
        std::function<void(std::uint64_t token, const QString &message)> failed;
    };
    void answerTo(Answers answers) { m_answers = std::move(answers); }

    static constexpr int MinimumRate = 80;
    static constexpr int NormalRate = 175;
    static constexpr int MaximumRate = 450;

protected:
    Answers m_answers;
};
