/*
 * Callers leave work in one-place slots (m_job, m_prepare) and flags under m_mutex, then wake the
 * worker, which runs run() until m_quit. Each job carries the generation it was queued in, and
 * stop() raises m_generation, so an older job counts as cancelled wherever it has got to. Answers
 * go back through post() to the thread this object lives on.
 */
#include "reading/EspeakReadingVoice.h"

#include "common/VantreelError.h"
#include "speech/AlsaStream.h"
#include "speech/EspeakVoice.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How long the device stays open with nothing to play: a reading asks for its
// next sentence well within this.
constexpr auto IdleRelease = std::chrono::milliseconds(500);

} // namespace

EspeakReadingVoice::EspeakReadingVoice(QObject *parent)
    : QObject(parent)
{
    // The worker uses the mutex, the slots and the atomics at once; they are all initialised
    // before this body runs.
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("Reading voice"));
    m_thread->start();
}

EspeakReadingVoice::~EspeakReadingVoice()
{
    {
        // Changed under the lock, so the worker cannot miss it between testing its condition and
        // going to sleep. The thread must have ended before the members it uses are destroyed; a
        // sentence being synthesised is finished first.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_generation;
    }
    m_wake.notify_all();
    m_thread->wait();
    delete m_thread;
}

QString EspeakReadingVoice::voiceForLanguage(const QString &language)
{
    // Tags come from pages: "en-GB", "pt_BR", "DE"; espeak-ng names voices
    // in lower case with hyphens.
    const QString tag = language.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    // Shared by all callers on any thread, so the lock covers both the lookup and the insertion.
    static std::mutex cacheLock;
    static QHash<QString, QString> cache;
    const std::lock_guard lock(cacheLock);
    if (const auto found = cache.constFind(tag); found != cache.cend())
        return *found;
    QString chosen = QStringLiteral("en");
    const bool plausible = !tag.isEmpty() && tag.size() <= 35
        && std::ranges::all_of(tag, [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-'); });
    if (plausible) {
        // The full tag is tried before its first part: "pt_BR" has become "pt-br", then "pt" is
        // tried, and "en" stays if neither is known.
        for (const QString &candidate : {tag, tag.section(QLatin1Char('-'), 0, 0)}) {
            if (EspeakVoice::knowsVoice(candidate)) {
                chosen = candidate;
                break;
            }
        }
    }
    cache.insert(tag, chosen);
    return chosen;
}

void EspeakReadingVoice::speak(std::uint64_t token, const QString &sentence, const QString &language)
{
    {
        // Replaces a job still waiting but does not interrupt one being played; that takes stop().
        // Rate and generation are fixed here, so a later setRate() counts from the next sentence.
        const std::lock_guard lock(m_mutex);
        m_job = Job{token, sentence, language, m_rate.load(), m_generation.load()};
    }
    m_wake.notify_all();
}

void EspeakReadingVoice::prepare(const QString &language)
{
    {
        const std::lock_guard lock(m_mutex);
        m_prepare = language;
    }
    m_wake.notify_all();
}

void EspeakReadingVoice::pause()
{
    {
        // The flag outlasts the sentence: one that begins while it is set is held before its first
        // piece, until resume() or stop().
        const std::lock_guard lock(m_mutex);
        m_paused = true;
    }
    m_wake.notify_all();
}

void EspeakReadingVoice::resume()
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

void EspeakReadingVoice::stop()
{
    {
        // The new generation cancels the job being played and the reset discards the one waiting.
        // Clearing m_paused keeps the next reading from starting held.
        const std::lock_guard lock(m_mutex);
        ++m_generation;
        m_job.reset();
        m_paused = false;
        m_silencePending = true;
    }
    m_wake.notify_all();
}

void EspeakReadingVoice::setRate(int wordsPerMinute)
{
    m_rate = std::clamp(wordsPerMinute, MinimumRate, MaximumRate);
}

bool EspeakReadingVoice::cancelled(const Job &job) const
{
    return job.generation != m_generation.load();
}

void EspeakReadingVoice::post(std::function<void()> answer)
{
    // Queued, so the answer never runs on the worker, and Qt discards it if this object is
    // destroyed first.
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

void EspeakReadingVoice::run()
{
    // Local to the worker, so no other thread touches the device and no lock is needed for it.
    std::unique_ptr<AlsaStream> stream;
    int streamRate = 0;
    // Called with the lock held: the device is silenced once after a stop.
    const auto reportSilence = [&] {
        if (!m_silencePending)
            return;
        m_silencePending = false;
        post([this] { emit silenced(); });
    };

    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            while (!m_quit && !m_job) {
                reportSilence();
                if (m_prepare) {
                    // Taken out while the lock is held, so a request that arrives during the
                    // loading stays in the slot for the next turn.
                    const QString language = *std::exchange(m_prepare, std::nullopt);
                    // Loading and opening the device can be slow; callers of speak() or pause()
                    // must not wait for them.
                    lock.unlock();
                    try {
                        const int sampleRate = EspeakVoice(voiceForLanguage(language)).sampleRate();
                        if (!stream || streamRate != sampleRate) {
                            // Closed first, because make_unique would otherwise open the second
                            // stream while the first still held the device.
                            stream.reset();
                            stream = std::make_unique<AlsaStream>(sampleRate);
                            streamRate = sampleRate;
                        }
                    } catch (const VantreelError &) {
                        // Reported when the first sentence is spoken.
                    }
                    lock.lock();
                    // The lock was released meanwhile, so m_quit and m_job have to be tested again
                    // before sleeping.
                    continue;
                }
                const auto workCame = [this] { return m_quit || m_job || m_silencePending || m_prepare; };
                // With no sound device open there is nothing to let go of: the
                // thread sleeps until there is work, and never wakes an idle
                // browser.
                if (!stream) {
                    m_wake.wait(lock, workCame);
                    continue;
                }
                // False means that 500 ms passed without work. The drain lets the end of the last
                // sentence be heard before the device is closed, and runs unlocked because it
                // blocks.
                if (!m_wake.wait_for(lock, IdleRelease, workCame)) {
                    if (stream) {
                        lock.unlock();
                        stream->drain();
                        stream.reset();
                        lock.lock();
                    }
                }
            }
            if (m_quit)
                return;
            job = std::move(*m_job);
            m_job.reset();
        }

        try {
            EspeakVoice voice(voiceForLanguage(job.language));
            voice.setRate(job.rate);
            // The whole sentence is synthesised before any of it plays, so a stop during this call
            // takes effect only at the first check below.
            const std::vector<std::int16_t> samples = voice.synthesize(job.text);
            const int sampleRate = voice.sampleRate();
            if (!stream || streamRate != sampleRate) {
                stream.reset();
                stream = std::make_unique<AlsaStream>(sampleRate);
                streamRate = sampleRate;
            }
            // At 22,050 samples a second a piece is 22,050 * 20 / 1000 = 441 samples.
            const std::size_t piece = std::size_t(sampleRate) * PieceMilliseconds / 1000;
            std::size_t position = 0;
            bool started = false;
            bool stopped = false;
            while (position < samples.size()) {
                {
                    std::unique_lock lock(m_mutex);
                    if (m_paused && !cancelled(job) && !m_quit) {
                        // Hold the sound at once; what the device had not
                        // played is played again on resume.
                        const std::int64_t unplayed = stream->drop();
                        // position is unsigned, so the step back is kept between 0 and position:
                        // at 4,410 with 1,000 unplayed it returns to 3,410, and with 5,000
                        // unplayed to 0.
                        position -= std::min<std::size_t>(position, std::size_t(std::max<std::int64_t>(unplayed, 0)));
                        m_wake.wait(lock, [&] { return !m_paused || cancelled(job) || m_quit; });
                    }
                    // Tested after the wait as well, since a stop or the destructor also ends a
                    // pause.
                    if (cancelled(job) || m_quit) {
                        stream->drop();
                        reportSilence();
                        stopped = true;
                        break;
                    }
                }
                const std::size_t count = std::min(piece, samples.size() - position);
                // Written without the lock, so pause() and stop() need not wait for the device.
                stream->write(std::span(samples).subspan(position, count));
                position += count;
                if (!started) {
                    started = true;
                    post([this, token = job.token] { emit soundStarted(token); });
                }
            }
            // Posted when the last piece is written, not when it has been heard, so the next
            // sentence can be synthesised while the device plays the rest. A sentence without
            // samples gets here too, with no soundStarted.
            if (!stopped && !cancelled(job))
                post([this, token = job.token] {
                    if (m_answers.sentenceDone)
                        m_answers.sentenceDone(token);
                });
        } catch (const VantreelError &error) {
            // The next sentence then opens the device afresh.
            stream.reset();
            if (!cancelled(job))
                post([this, token = job.token, message = error.message()] {
                    if (m_answers.failed)
                        m_answers.failed(token, message);
                });
        }
    }
}
