#include "speech/AlsaPlayback.h"

#include "common/VantreelError.h"

#include "speech/VoiceLibraries.h"

#include <cerrno>
#include <memory>

namespace {

// ALSA writes its own diagnostics to stderr; we report failures ourselves.
void quietAlsa(const char *, int, const char *, int, const char *, ...)
{ }

struct PcmCloser {
    void operator()(snd_pcm_t *pcm) const { Alsa().pcm_close(pcm); }
};

[[noreturn]] void fail(const char *what, int code)
{
    throw VantreelError(QStringLiteral("The voice cannot play: %1 (%2)")
                            .arg(QString::fromUtf8(what), QString::fromUtf8(Alsa().strerror(code))));
}

} // namespace

void PlayOnDefaultDevice(std::span<const std::int16_t> samples, int sampleRate)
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
    const std::unique_ptr<snd_pcm_t, PcmCloser> pcm(raw);
    // The phrase itself is waited for: writes block until the device takes them.
    if (const int rc = alsa.pcm_nonblock(pcm.get(), 0); rc < 0)
        fail("the sound output cannot be waited for", rc);

    if (const int rc = alsa.pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
            static_cast<unsigned>(sampleRate), 1, 200'000);
        rc < 0)
        fail("the sound output refused the voice's format", rc);

    std::size_t written = 0;
    while (written < samples.size()) {
        snd_pcm_sframes_t rc = alsa.pcm_writei(pcm.get(), samples.data() + written, samples.size() - written);
        if (rc < 0)
            rc = alsa.pcm_recover(pcm.get(), static_cast<int>(rc), 1);
        if (rc < 0)
            fail("the sound output stopped", static_cast<int>(rc));
        written += static_cast<std::size_t>(rc);
    }
    alsa.pcm_drain(pcm.get());
}
