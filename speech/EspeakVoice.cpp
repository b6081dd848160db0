/*
 * Turns a phrase into 16-bit samples in memory and then plays them on the default sound device. A
 * phrase passes through one lock, a start that happens once per process, the choice of voice and
 * rate, and a callback that appends each block of samples to the caller's vector. The lock is not
 * recursive, so SpeakPhrase() calls synthesize() and sampleRate() one after the other, and
 * playback runs with the lock released.
 */
#include "speech/EspeakVoice.h"

#include "common/VantreelError.h"
#include "speech/AlsaPlayback.h"
#include "speech/VoiceLibraries.h"

#include <algorithm>
#include <mutex>

namespace {

QString statusText(espeak_ng_STATUS status)
{
    char text[512] = {};
    Espeak().GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromUtf8(text);
}

[[noreturn]] void fail(const QString &what, espeak_ng_STATUS status)
{
    throw VantreelError(QStringLiteral("The voice cannot speak: %1 (%2)").arg(what, statusText(status)));
}

// Calls into libespeak-ng, from whichever thread, one at a time.
std::mutex &synthesizerLock()
{
    static std::mutex lock;
    return lock;
}

int collectSamples(short *samples, int count, espeak_EVENT *events)
{
    // The library can call with null samples to mark the end of synthesis. user_data is the vector
    // whose address synthesize() passed in, and returning 0 asks for the next block.
    if (samples && count > 0) {
        auto *sink = static_cast<std::vector<std::int16_t> *>(events->user_data);
        sink->insert(sink->end(), samples, samples + count);
    }
    return 0;
}

// libespeak-ng is one per process and cannot be started a second time after
// it has been terminated, so it is started once, on first use, and kept.
espeak_ng_STATUS startSynthesizer()
{
    // A failed start is remembered too: later calls get the same status without another attempt.
    static const espeak_ng_STATUS status = [] {
        const EspeakLibrary &espeak = Espeak();
        espeak.InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS result = espeak.Initialize(&context);
        espeak.ClearErrorContext(&context);
        if (result == ENS_OK)
            result = espeak.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (result == ENS_OK)
            espeak.SetSynthCallback(collectSamples);
        return result;
    }();
    return status;
}

} // namespace

EspeakVoice::EspeakVoice(QString voiceName)
    : m_voiceName(std::move(voiceName))
{ }

std::vector<std::int16_t> EspeakVoice::synthesize(const QString &phrase) const
{
    const std::lock_guard lock(synthesizerLock());
    if (const espeak_ng_STATUS status = startSynthesizer(); status != ENS_OK)
        fail(QStringLiteral("the speech synthesiser did not start"), status);
    // The chosen voice belongs to the whole process, and another EspeakVoice or knowsVoice() may
    // have changed it since the last phrase, so it is set again each time.
    if (const espeak_ng_STATUS status = Espeak().SetVoiceByName(m_voiceName.toUtf8().constData()); status != ENS_OK)
        fail(QStringLiteral("no voice \"%1\"").arg(m_voiceName), status);
    // The rate is the synthesiser's, not the voice's: set it for each phrase.
    Espeak().SetParameter(espeakRATE, m_rate, 0);

    std::vector<std::int16_t> samples;
    const QByteArray text = phrase.toUtf8();
    // The size counts the terminating zero, so "hi" is passed as 3 bytes. Synchronous output means
    // the callback has finished with the local vector when this call returns.
    const espeak_ng_STATUS status = Espeak().Synthesize(text.constData(), static_cast<size_t>(text.size()) + 1, 0,
        POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    if (status != ENS_OK)
        fail(QStringLiteral("the phrase could not be synthesised"), status);
    return samples;
}

int EspeakVoice::sampleRate() const
{
    const std::lock_guard lock(synthesizerLock());
    startSynthesizer();
    return Espeak().GetSampleRate();
}

void EspeakVoice::setRate(int wordsPerMinute)
{
    // Takes effect at the next synthesize(). A request for 1000 is kept as 450, and one for 20 as
    // 80.
    m_rate = std::clamp(wordsPerMinute, int(espeakRATE_MINIMUM), int(espeakRATE_MAXIMUM));
}

bool EspeakVoice::knowsVoice(const QString &voiceName)
{
    const std::lock_guard lock(synthesizerLock());
    return startSynthesizer() == ENS_OK && Espeak().SetVoiceByName(voiceName.toUtf8().constData()) == ENS_OK;
}

void EspeakVoice::SpeakPhrase(const QString &phrase)
{
    const std::vector<std::int16_t> samples = synthesize(phrase);
    PlayOnDefaultDevice(samples, sampleRate());
}
