// An ALSA PCM plugin standing in for a sound card that another program holds,
// for the voice tests on machines without one. It answers an open as the
// kernel's own PCM devices do: a non-blocking open is refused at once with
// EBUSY, a blocking one waits for the device to be let go; here that is
// a minute, standing for "never", after which it is refused all the same.
//
// Named in an ALSA configuration as
//   pcm_type.vantreel_busy { lib "<path of this module>" }
//   pcm.!default { type vantreel_busy }

#include <alsa/asoundlib.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern "C" {

int _snd_pcm_vantreel_busy_open(snd_pcm_t **, const char *, snd_config_t *, snd_config_t *, snd_pcm_stream_t, int mode)
{
    if (!(mode & SND_PCM_NONBLOCK))
        std::this_thread::sleep_for(std::chrono::minutes(1));
    return -EBUSY;
}

SND_DLSYM_BUILD_VERSION(_snd_pcm_vantreel_busy_open, SND_PCM_DLSYM_VERSION)
}
