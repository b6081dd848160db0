// From asking the voice for a phrase to its first sample.
//
//   bench_speech voice [phrases]         EspeakVoice as the program uses it
//   bench_speech first-sample [phrases]  the same synthesiser calls, timed to
//                                        the first sample they hand back
//
// The program's SpeakPhrase synthesises the whole phrase into memory and then
// opens the sound device, so its first audible sample comes after
// synthesize() has returned and the device has been set up; "voice" times
// both. "first-sample" repeats EspeakVoice's set-up and synthesis calls with
// a callback that notes when the synthesiser produced its first sample: what
// a voice that played while synthesising would achieve.
//
// Each mode's first call in the process is the cold one (loading the
// synthesiser and its voice data); a few warm-up calls follow, then the timed
// ones. Writes one JSON object to stdout; times in milliseconds.

#include "speech/AlsaPlayback.h"
#include "speech/EspeakVoice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <espeak-ng/espeak_ng.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The phrases the program says.
const char *const Phrases[] = {
    "Wait one second please.",
    "Page Properties.",
    "page Source code.",
    "You can manipulatin with page.",
    "IP address of your Computer!",
    "Information about program.",
    "Create mail to program maker!",
};
constexpr int PhraseCount = int(std::size(Phrases));
constexpr int WarmUps = 3;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

QJsonObject voiceRun(int phrases)
{
    const EspeakVoice voice;
    QJsonObject result;
    {
        const auto start = Clock::now();
        const auto samples = voice.synthesize(QString::fromLatin1(Phrases[0]));
        result["cold_synthesize_ms"] = msBetween(start, Clock::now());
        result["cold_samples"] = double(samples.size());
    }
    const double rate = voice.sampleRate();
    for (int i = 0; i < WarmUps; ++i)
        voice.synthesize(QString::fromLatin1(Phrases[i % PhraseCount]));

    QJsonArray synthesize, audio;
    for (int i = 0; i < phrases; ++i) {
        const auto start = Clock::now();
        const auto samples = voice.synthesize(QString::fromLatin1(Phrases[i % PhraseCount]));
        synthesize.append(msBetween(start, Clock::now()));
        audio.append(double(samples.size()) * 1000.0 / rate);
    }
    result["synthesize_ms"] = synthesize;
    result["audio_ms"] = audio;

    // The sound device's share: opening and setting it up for one sample,
    // then the whole of SpeakPhrase on whatever device ALSA is given.
    QJsonArray deviceSetup, speak;
    const std::int16_t oneSample[1] = {0};
    try {
        for (int i = 0; i < phrases; ++i) {
            const auto start = Clock::now();
            PlayOnDefaultDevice(oneSample, int(rate));
            deviceSetup.append(msBetween(start, Clock::now()));
        }
        for (int i = 0; i < PhraseCount; ++i) {
            EspeakVoice speaking;
            const auto start = Clock::now();
            speaking.SpeakPhrase(QString::fromLatin1(Phrases[i]));
            speak.append(msBetween(start, Clock::now()));
        }
    } catch (const std::exception &error) {
        result["device_error"] = QString::fromUtf8(error.what());
    }
    result["device_setup_ms"] = deviceSetup;
    result["speak_phrase_ms"] = speak;
    return result;
}

std::optional<Clock::time_point> firstSample;
std::size_t sampleCount = 0;

int noteSamples(short *samples, int count, espeak_EVENT *)
{
    if (samples && count > 0) {
        if (!firstSample)
            firstSample = Clock::now();
        sampleCount += std::size_t(count);
    }
    return 0;
}

// EspeakVoice's calls, in its order: start the synthesiser once, choose the
// voice, synthesise.
double timeToFirstSample(const char *phrase, bool start)
{
    firstSample.reset();
    sampleCount = 0;
    const auto begin = Clock::now();
    if (start) {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        espeak_ng_ClearErrorContext(&context);
        if (status == ENS_OK)
            status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status != ENS_OK)
            return -1;
        espeak_SetSynthCallback(noteSamples);
    }
    if (espeak_ng_SetVoiceByName("en") != ENS_OK)
        return -1;
    if (espeak_ng_Synthesize(phrase, std::strlen(phrase) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr)
            != ENS_OK
        || !firstSample)
        return -1;
    return msBetween(begin, *firstSample);
}

QJsonObject firstSampleRun(int phrases)
{
    QJsonObject result;
    result["cold_first_sample_ms"] = timeToFirstSample(Phrases[0], true);
    for (int i = 0; i < WarmUps; ++i)
        timeToFirstSample(Phrases[i % PhraseCount], false);
    QJsonArray times;
    for (int i = 0; i < phrases; ++i)
        times.append(timeToFirstSample(Phrases[i % PhraseCount], false));
    result["first_sample_ms"] = times;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = QString::fromLatin1(argc > 1 ? argv[1] : "voice");
    const int phrases = argc > 2 ? std::atoi(argv[2]) : 28;
    QJsonObject result = mode == QLatin1String("first-sample") ? firstSampleRun(phrases) : voiceRun(phrases);
    result["mode"] = mode;
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
