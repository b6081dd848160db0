#pragma once

#include "speech/SpeechVoice.h"

#include <cstdint>
#include <vector>

// The voice on libespeak-ng: a phrase is synthesised into memory, then played
// on the default sound device. synthesize() alone serves tests and benchmarks
// that have no sound card.
class EspeakVoice final : public SpeechVoice {
public:
    explicit EspeakVoice(QString voiceName = QStringLiteral("en"));

    void SpeakPhrase(const QString &phrase) override;

    // The phrase as 16-bit mono samples at sampleRate(). Throws VantreelError
    // when the synthesiser cannot start or does not know the voice.
    std::vector<std::int16_t> synthesize(const QString &phrase) const;
    int sampleRate() const;

private:
    QString m_voiceName;
};
