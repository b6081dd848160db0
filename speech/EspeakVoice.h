#pragma once

#include "speech/SpeechVoice.h"

#include <cstdint>
#include <vector>

// The voice on libespeak-ng: a phrase is synthesised into memory, then played
// on the default sound device. synthesize() alone serves tests and benchmarks
// that have no sound card. libespeak-ng is one per process: synthesize() may
// be called from any thread, one call at a time.
class EspeakVoice final : public SpeechVoice {
public:
    explicit EspeakVoice(QString voiceName = QStringLiteral("en"));

    void SpeakPhrase(const QString &phrase) override;

    // The phrase as 16-bit mono samples at sampleRate(). Throws VantreelError
    // when the synthesiser cannot start or does not know the voice.
    std::vector<std::int16_t> synthesize(const QString &phrase) const;
    int sampleRate() const;

    // Words per minute, clamped to what espeak-ng takes (80 to 450); 175 is
    // espeak-ng's own.
    void setRate(int wordsPerMinute);
    // Whether espeak-ng has a voice of this name (a language such as "de").
    static bool knowsVoice(const QString &voiceName);

private:
    QString m_voiceName;
    int m_rate = 175;
};
