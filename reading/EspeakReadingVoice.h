#pragma once

#include "reading/ReadingVoice.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

class QThread;

// The reading voice on libespeak-ng, on a worker thread of its own: each
// sentence is synthesised into memory (in the page's language where espeak-ng
// has a voice for it, else English) and played on the default ALSA device in
// pieces of PieceMilliseconds, so that pause and stop take effect within a
// piece and the device's short buffer (AlsaStream). The device stays open
// while sentences follow one another and is let go once the voice is idle.
// A missing or busy device, or a synthesiser that cannot start, is answered
// as failed with the voice's own error text.
class EspeakReadingVoice final : public QObject, public ReadingVoice {
    Q_OBJECT

public:
    static constexpr int PieceMilliseconds = 20;

    explicit EspeakReadingVoice(QObject *parent = nullptr);
    ~EspeakReadingVoice() override;

    void speak(std::uint64_t token, const QString &sentence, const QString &language) override;
    // Loads the synthesiser and the language's voice on the worker thread,
    // while the page's text is still being found.
    void prepare(const QString &language) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setRate(int wordsPerMinute) override;

    // The espeak-ng voice a page language is read with.
    static QString voiceForLanguage(const QString &language);

signals:
    // The sentence's first samples went to the device.
    void soundStarted(quint64 token);
    // After stop(): the device was silenced (nothing was playing, or what it
    // held was dropped).
    void silenced();

private:
    struct Job {
        std::uint64_t token = 0;
        QString text;
        QString language;
        int rate = NormalRate;
        std::uint64_t generation = 0;
    };

    void run();
    bool cancelled(const Job &job) const;
    void post(std::function<void()> answer);

    QThread *m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_job;
    std::optional<QString> m_prepare;
    bool m_paused = false;
    bool m_quit = false;
    bool m_silencePending = false;
    std::atomic<std::uint64_t> m_generation = 0;
    std::atomic<int> m_rate = NormalRate;
};
