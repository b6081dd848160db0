#include "speech/AlsaStream.h"

#include "common/VantreelError.h"
#include "speech/VoiceLibraries.h"

#include <cerrno>

namespace {

// ALSA writes its own diagnostics to stderr; we report failures ourselves.
void quietAlsa(const char *, int, const char *, int, const char *, ...)
{ }

[[noreturn]] void fail(const char *what, int code)
{
    throw VantreelError(QStringLiteral("The voice cannot play: %1 (%2)")
                            .arg(QString::fromUtf8(what), QString::fromUtf8(Alsa().strerror(code))));
}

} // namespace

void AlsaStream::Closer::operator()(_snd_pcm *pcm) const
{
    Alsa().pcm_close(pcm);
}

AlsaStream::AlsaStream(int sampleRate, int latencyMicroseconds)
{
    const AlsaLibrary &alsa = Alsa();
    alsa.lib_error_set_handler(quietAlsa);
    snd_pcm_t *raw = nullptr;
    // A blocking open of a device another program holds waits until that
    // program lets go, which may be never: the window would hang with it.
    if (const int rc = alsa.pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); rc < 0) {
        if (rc == -EBUSY || rc == -EAGAIN)
            fail("the sound output is in use by another program", rc);
        fail("no sound output is available", rc);
    }
    m_pcm.reset(raw);
    // The samples themselves are waited for: writes block until the device takes them.
    if (const int rc = alsa.pcm_nonblock(m_pcm.get(), 0); rc < 0)
        fail("the sound output cannot be waited for", rc);
    if (const int rc = alsa.pcm_set_params(m_pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
            static_cast<unsigned>(sampleRate), 1, static_cast<unsigned>(latencyMicroseconds));
        rc < 0)
        fail("the sound output refused the voice's format", rc);
}

AlsaStream::~AlsaStream() = default;

void AlsaStream::write(std::span<const std::int16_t> samples)
{
    const AlsaLibrary &alsa = Alsa();
    std::size_t written = 0;
    while (written < samples.size()) {
        snd_pcm_sframes_t rc = alsa.pcm_writei(m_pcm.get(), samples.data() + written, samples.size() - written);
        if (rc < 0)
            rc = alsa.pcm_recover(m_pcm.get(), static_cast<int>(rc), 1);
        if (rc < 0)
            fail("the sound output stopped", static_cast<int>(rc));
        written += static_cast<std::size_t>(rc);
    }
}

std::int64_t AlsaStream::drop()
{
    const AlsaLibrary &alsa = Alsa();
    snd_pcm_sframes_t unplayed = 0;
    if (alsa.pcm_delay(m_pcm.get(), &unplayed) < 0 || unplayed < 0)
        unplayed = 0;
    alsa.pcm_drop(m_pcm.get());
    alsa.pcm_prepare(m_pcm.get());
    return unplayed;
}

void AlsaStream::drain()
{
    Alsa().pcm_drain(m_pcm.get());
    Alsa().pcm_prepare(m_pcm.get());
}
