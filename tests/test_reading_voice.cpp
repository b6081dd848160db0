/*
 * Plays real espeak-ng speech through ALSA and checks what comes out the other end. Before each
 * test, init() points ALSA at a configuration in a temporary directory, whose default device
 * writes the number of samples it has taken to a file there. Most tests start a ReadingController
 * on an EspeakReadingVoice, follow it through signals, callbacks and state, and compare that with
 * recorded(). The last two need no device: they check the choice of voice by language, and the
 * length of synthesized speech at different rates.
 */
#include "TestApplication.h"

#include "reading/EspeakReadingVoice.h"
#include "reading/ReadingController.h"
#include "speech/EspeakVoice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

// The reading voice with real espeak-ng, played into a stand-in sound card
// that plays in real time (tests/alsa_paced_device.cpp) and counts what
// reaches it.
class ReadingVoiceTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so the paced device is back in place even after the busy-device test
    // has replaced the configuration.
    void init();
    void readsEverySentenceWhileTheWindowRuns();
    void stopSilencesAtOnce();
    void pauseHoldsTheSound();
    void busyDeviceFailsTheReading();
    void languageChoosesTheVoice();
    void rateSetsTheSpeed();

private:
    void useAlsaConfig(const QByteArray &config);
    // Samples the device has taken.
    qint64 recorded() const
    {
        // The file holds the count as decimal text. If it does not exist yet, because nothing has
        // been played since init() removed it, the answer is 0.
        QFile file(m_dir.filePath(QStringLiteral("played")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    // Shared by the tests of one run. It holds both the ALSA configuration and the count file,
    // which is why init() has to remove the old count.
    QTemporaryDir m_dir;
};

namespace {

// Numbered from 1, so no two sentences are alike.
QStringList manySentences(int count)
{
    QStringList sentences;
    for (int i = 0; i < count; ++i)
        sentences << QStringLiteral("This is sentence number %1 of a long page that is read aloud.").arg(i + 1);
    return sentences;
}

} // namespace

// Must be called before the voice opens its device: ALSA finds its configuration through the
// environment. Truncating lets a test replace what init() wrote.
void ReadingVoiceTest::useAlsaConfig(const QByteArray &config)
{
    const QString path = m_dir.filePath(QStringLiteral("asound.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(config);
    file.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(path));
}

void ReadingVoiceTest::init()
{
    QVERIFY(m_dir.isValid());
    // A count left by the previous test would otherwise pass for samples of this one.
    QFile::remove(m_dir.filePath(QStringLiteral("played")));
    useAlsaConfig("pcm_type.vantreel_paced { lib \"" ALSA_PACED_DEVICE_MODULE "\" }\n"
                  "pcm.!default { type vantreel_paced file \""
        + QFile::encodeName(m_dir.filePath(QStringLiteral("played"))) + "\" }\n");
}

void ReadingVoiceTest::readsEverySentenceWhileTheWindowRuns()
{
    EspeakReadingVoice voice;
    QStringList current;
    // The first callback gets the index of the sentence being read, and -1 once the reading is
    // over, so three sentences give 0, 1, 2, -1.
    ReadingController controller(voice, {[&](int index) { current << QString::number(index); }, {}, {}});
    QSignalSpy started(&voice, &EspeakReadingVoice::soundStarted);
    int ticks = 0;
    QTimer ticker;
    // Up to 100 ticks a second are possible. Ticks come only while the event loop runs, so they
    // show whether speaking blocks the window's thread.
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start();

    QElapsedTimer clock;
    clock.start();
    controller.start({QStringLiteral("Hello there."), QStringLiteral("This is the second sentence."),
                         QStringLiteral("And the third one ends it.")},
        QStringLiteral("en"));
    // The wait is far longer than the 300 ms allowed below, so a slow start fails with its
    // measured time and not with a bare timeout.
    QTRY_VERIFY_WITH_TIMEOUT(started.count() >= 1, 5000);
    const qint64 firstSound = clock.elapsed();
    QVERIFY2(firstSound <= 300, qPrintable(QStringLiteral("%1 ms to the first sound").arg(firstSound)));
    const int ticksAtFirstSound = ticks;
    QTRY_COMPARE_WITH_TIMEOUT(controller.state(), ReadingState::Idle, 20000);
    QCOMPARE(current, (QStringList{"0", "1", "2", "-1"}));
    QCOMPARE(started.count(), 3);
    // Three sentences are about three seconds of speech at 22,050 samples a
    // second: all of it reached the device.
    QVERIFY2(recorded() > 2 * 22050, qPrintable(QString::number(recorded())));
    // The event loop kept turning while the voice spoke.
    const double seconds = clock.elapsed() / 1000.0;
    // Asks for 20 ticks a second, a fifth of what the timer could give, to leave room for a loaded
    // machine. A reading of 3 seconds needs 60 ticks after the first sound.
    QVERIFY2(ticks - ticksAtFirstSound >= int(seconds * 20),
        qPrintable(QStringLiteral("%1 ticks in %2 s").arg(ticks).arg(seconds)));
}

void ReadingVoiceTest::stopSilencesAtOnce()
{
    EspeakReadingVoice voice;
    ReadingController controller(voice);
    QSignalSpy started(&voice, &EspeakReadingVoice::soundStarted);
    QSignalSpy silenced(&voice, &EspeakReadingVoice::silenced);
    controller.start(manySentences(50), QStringLiteral("en"));
    // The second sentence has begun and dozens are still waiting, so the stop falls in the middle
    // of a reading and not at its end.
    QTRY_VERIFY_WITH_TIMEOUT(started.count() >= 2, 10000);

    QElapsedTimer clock;
    clock.start();
    controller.stop();
    // Waits up to 5 seconds so that a late silence is reported with its delay by the 100 ms check
    // that follows.
    QTRY_VERIFY_WITH_TIMEOUT(silenced.count() == 1, 5000);
    const qint64 silencedAfter = clock.elapsed();
    QVERIFY2(silencedAfter <= 100, qPrintable(QStringLiteral("silenced after %1 ms").arg(silencedAfter)));
    // Nothing more reaches the device.
    const qint64 size = recorded();
    // At 22,050 samples a second, sound still playing would add about 6,600 samples in this time.
    QTest::qWait(300);
    QCOMPARE(recorded(), size);
    QCOMPARE(controller.state(), ReadingState::Idle);
}

void ReadingVoiceTest::pauseHoldsTheSound()
{
    EspeakReadingVoice voice;
    ReadingController controller(voice);
    QSignalSpy started(&voice, &EspeakReadingVoice::soundStarted);
    const QStringList sentences = manySentences(3);
    controller.start(sentences, QStringLiteral("en"));
    QTRY_VERIFY_WITH_TIMEOUT(started.count() >= 1, 5000);
    // Lets some of the first sentence be heard, so that the pause cuts into sound already playing.
    QTest::qWait(100);
    controller.pause();
    // Sound already on its way may still arrive just after the pause. The count is taken once that
    // has settled, then must stay the same for 300 ms.
    QTest::qWait(100);
    const qint64 held = recorded();
    QTest::qWait(300);
    QCOMPARE(recorded(), held);
    QCOMPARE(controller.state(), ReadingState::Paused);
    controller.resume();
    QTRY_COMPARE_WITH_TIMEOUT(controller.state(), ReadingState::Idle, 30000);
    QVERIFY(recorded() > held);
    // Still one start for each sentence: going on after the pause does not count as a new start of
    // the interrupted one.
    QCOMPARE(started.count(), 3);
}

void ReadingVoiceTest::busyDeviceFailsTheReading()
{
    // Replaces the paced device from init() with one that is in use, before the voice is made.
    useAlsaConfig("pcm_type.vantreel_busy { lib \"" ALSA_BUSY_DEVICE_MODULE "\" }\n"
                  "pcm.!default { type vantreel_busy }\n");
    EspeakReadingVoice voice;
    QStringList failures;
    ReadingController controller(voice, {{}, {}, [&](const QString &message) { failures << message; }});
    controller.start({QStringLiteral("Hello.")}, QStringLiteral("en"));
    // Exactly one failure is awaited, which also makes the calls to first() below valid.
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 10000);
    QVERIFY2(failures.first().startsWith(QStringLiteral("The voice cannot play: ")), qPrintable(failures.first()));
    QVERIFY2(failures.first().contains(QStringLiteral("in use by another program")), qPrintable(failures.first()));
    QCOMPARE(controller.state(), ReadingState::Idle);
}

void ReadingVoiceTest::languageChoosesTheVoice()
{
    // A region after a hyphen or an underscore is dropped and case does not matter. An empty or
    // unknown language falls back to English, and so does a malformed one, even though it begins
    // with "de".
    const struct {
        const char *language;
        const char *voice;
    } cases[] = {{"en", "en"}, {"de-DE", "de"}, {"fr_FR", "fr"}, {"EN", "en"}, {"", "en"}, {"xx-unknown", "en"},
        {"de\"; rm -rf", "en"}};
    for (const auto &c : cases)
        QCOMPARE(EspeakReadingVoice::voiceForLanguage(QString::fromLatin1(c.language)), QString::fromLatin1(c.voice));
}

void ReadingVoiceTest::rateSetsTheSpeed()
{
    const QString sentence = QStringLiteral("The speaking rate can be set in words per minute.");
    EspeakVoice voice;
    voice.setRate(ReadingVoice::MinimumRate);
    // The size is the number of samples, so slower speech gives a larger number for the same
    // sentence.
    const std::size_t slow = voice.synthesize(sentence).size();
    voice.setRate(ReadingVoice::MaximumRate);
    const std::size_t fast = voice.synthesize(sentence).size();
    voice.setRate(10'000); // clamped to the fastest
    const std::size_t beyond = voice.synthesize(sentence).size();
    QVERIFY2(slow > 3 * fast, qPrintable(QStringLiteral("%1 and %2 samples").arg(slow).arg(fast)));
    // The sizes are unsigned, so the smaller is taken from the larger to keep the difference from
    // wrapping around. They must agree within one percent: for 30,000 samples, by less than 300.
    QVERIFY2(std::max(beyond, fast) - std::min(beyond, fast) < fast / 100,
        qPrintable(QStringLiteral("%1 and %2 samples").arg(beyond).arg(fast)));
    // A phrase said after a reading is said at the voice's own rate again.
    const std::size_t normal = EspeakVoice().synthesize(sentence).size();
    // The first voice is still alive and set to its fastest. Were the rate shared between voices,
    // this size would match the fast one instead of lying between the two.
    QVERIFY(normal > fast && normal < slow);
}

VANTREEL_TEST_MAIN(ReadingVoiceTest)
#include "test_reading_voice.moc"
