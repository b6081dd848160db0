#include "TestApplication.h"

#include "common/VantreelError.h"
#include "speech/EspeakVoice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

// The voice itself: synthesis into memory, playback through ALSA, and the
// errors a command sees when either cannot work.
class VoiceTest final : public QObject {
    Q_OBJECT

private slots:
    void synthesisesAudiblePhrase();
    void unknownVoiceRaises();
    void playsOnTheDefaultDevice();
    void missingSoundDeviceRaises();
    void busySoundDeviceRaisesAtOnce();
};

void VoiceTest::synthesisesAudiblePhrase()
{
    const EspeakVoice voice;
    const std::vector<std::int16_t> samples = voice.synthesize(QStringLiteral("Wait one second please."));
    QVERIFY(voice.sampleRate() > 0);
    // Roughly a second of speech, not a click and not silence.
    QVERIFY2(samples.size() > std::size_t(voice.sampleRate()) / 2, qPrintable(QString::number(samples.size())));
    const auto loudest = std::ranges::max(samples, {}, [](std::int16_t s) { return std::abs(int(s)); });
    QVERIFY(std::abs(int(loudest)) > 1000);
}

void VoiceTest::unknownVoiceRaises()
{
    const EspeakVoice voice(QStringLiteral("no-such-voice"));
    try {
        voice.synthesize(QStringLiteral("Hello"));
        QFAIL("no error raised");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("no-such-voice")), qPrintable(error.message()));
    }
}

void VoiceTest::playsOnTheDefaultDevice()
{
    // ctest points ALSA at a null device, as on machines without a sound card.
    qputenv("ALSA_CONFIG_PATH", QByteArray(VANTREEL_TEST_DATA "/alsa-null.conf"));
    EspeakVoice voice;
    voice.SpeakPhrase(QStringLiteral("Page Properties."));
}

void VoiceTest::missingSoundDeviceRaises()
{
    qputenv("ALSA_CONFIG_PATH", QByteArray(VANTREEL_TEST_DATA "/alsa-missing-card.conf"));
    EspeakVoice voice;
    try {
        voice.SpeakPhrase(QStringLiteral("Page Properties."));
        QFAIL("no error raised");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("The voice cannot play")), qPrintable(error.message()));
    }
}

void VoiceTest::busySoundDeviceRaisesAtOnce()
{
    // The default device is one another program holds: a blocking open
    // would wait a minute for it (for good, on a real card).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("alsa-busy.conf"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pcm_type.vantreel_busy { lib \"" ALSA_BUSY_DEVICE_MODULE "\" }\n"
                   "pcm.!default { type vantreel_busy }\n");
    }
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config));
    EspeakVoice voice;
    QElapsedTimer waited;
    waited.start();
    try {
        voice.SpeakPhrase(QStringLiteral("Page Properties."));
        QFAIL("no error raised");
    } catch (const VantreelError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("The voice cannot play: ")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("in use by another program")), qPrintable(error.message()));
    }
    // Not a measurement: the blocking open would have taken the full minute.
    QVERIFY2(waited.elapsed() < 30'000, qPrintable(QStringLiteral("%1 ms").arg(waited.elapsed())));
}

VANTREEL_TEST_MAIN(VoiceTest)
#include "test_voice.moc"
