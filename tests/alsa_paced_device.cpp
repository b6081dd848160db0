// An ALSA PCM plugin standing in for a sound card that plays in real time:
// it takes 16-bit mono samples, plays them away at the stream's rate
// (throwing them out), and makes a writer wait for room as a card does. The
// null device takes everything at once, which tells nothing of how soon the
// sound stops. Each write's sample count is added to a counter file named
// in the configuration, so a test can see what has reached the device.
//
//   pcm_type.vantreel_paced { lib "<path of this module>" }
//   pcm.!default { type vantreel_paced file "/tmp/played" }

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Paced {
    snd_pcm_ioplug_t io{};
    int timer = -1;
    bool running = false;
    std::chrono::steady_clock::time_point started;
    std::string counterFile;
    unsigned long long written = 0;
};

Paced *paced(snd_pcm_ioplug_t *io)
{
    return static_cast<Paced *>(io->private_data);
}

// Frames played since start, never beyond what was written.
snd_pcm_uframes_t played(snd_pcm_ioplug_t *io)
{
    Paced *p = paced(io);
    if (!p->running)
        return 0;
    const auto elapsed = std::chrono::steady_clock::now() - p->started;
    const auto frames = snd_pcm_uframes_t(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * io->rate / 1'000'000);
    const snd_pcm_uframes_t written = io->appl_ptr;
    return std::min(frames, written);
}

int start(snd_pcm_ioplug_t *io)
{
    Paced *p = paced(io);
    p->running = true;
    p->started = std::chrono::steady_clock::now();
    return 0;
}

int stop(snd_pcm_ioplug_t *io)
{
    paced(io)->running = false;
    return 0;
}

snd_pcm_sframes_t pointer(snd_pcm_ioplug_t *io)
{
    const snd_pcm_uframes_t done = played(io);
    const snd_pcm_uframes_t written = io->appl_ptr;
    if (paced(io)->running && done >= written)
        return -EPIPE; // ran dry, as a card does
    return snd_pcm_sframes_t(done % io->buffer_size);
}

snd_pcm_sframes_t transfer(
    snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *, snd_pcm_uframes_t, snd_pcm_uframes_t size)
{
    Paced *p = paced(io);
    p->written += size;
    if (FILE *file = std::fopen(p->counterFile.c_str(), "w")) {
        std::fprintf(file, "%llu\n", p->written);
        std::fclose(file);
    }
    return snd_pcm_sframes_t(size);
}

int prepare(snd_pcm_ioplug_t *io)
{
    paced(io)->running = false;
    return 0;
}

int pollRevents(snd_pcm_ioplug_t *io, struct pollfd *, unsigned int, unsigned short *revents)
{
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t n = read(paced(io)->timer, &expirations, sizeof expirations);
    const snd_pcm_uframes_t written = io->appl_ptr;
    const snd_pcm_uframes_t queued = written - played(io);
    *revents = queued + io->period_size <= io->buffer_size || !paced(io)->running ? POLLOUT : 0;
    return 0;
}

int close(snd_pcm_ioplug_t *io)
{
    Paced *p = paced(io);
    ::close(p->timer);
    delete p;
    return 0;
}

const snd_pcm_ioplug_callback_t callbacks = [] {
    snd_pcm_ioplug_callback_t c{};
    c.start = start;
    c.stop = stop;
    c.pointer = pointer;
    c.transfer = transfer;
    c.prepare = prepare;
    c.poll_revents = pollRevents;
    c.close = close;
    return c;
}();

} // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(vantreel_paced)
{
    std::string counterFile = "/dev/null";
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf)
    {
        snd_config_t *entry = snd_config_iterator_entry(i);
        const char *id = nullptr;
        if (snd_config_get_id(entry, &id) < 0)
            continue;
        if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0)
            continue;
        if (std::strcmp(id, "file") == 0) {
            const char *value = nullptr;
            if (snd_config_get_string(entry, &value) < 0)
                return -EINVAL;
            counterFile = value;
            continue;
        }
        return -EINVAL;
    }

    auto *p = new Paced;
    p->counterFile = counterFile;
    p->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const itimerspec every5ms{{0, 5'000'000}, {0, 5'000'000}};
    timerfd_settime(p->timer, 0, &every5ms, nullptr);
    p->io.version = SND_PCM_IOPLUG_VERSION;
    p->io.name = "Vantreel paced test device";
    p->io.callback = &callbacks;
    p->io.private_data = p;
    p->io.poll_fd = p->timer;
    p->io.poll_events = POLLIN;
    if (const int rc = snd_pcm_ioplug_create(&p->io, name, stream, mode); rc < 0) {
        ::close(p->timer);
        delete p;
        return rc;
    }
    const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    const unsigned int format[] = {SND_PCM_FORMAT_S16};
    snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
    snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_FORMAT, 1, format);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 64 * 1024);
    snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    *pcmp = p->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(vantreel_paced);
}
