#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct _snd_pcm;

// The default ALSA device held open for a stream of 16-bit mono samples that
// arrives in pieces, as a reading plays sentence after sentence. The device's
// buffer is kept short (LatencyMicroseconds unless told otherwise), so that
// drop() silences it at once. Opening throws VantreelError when there is no
// device, when another program holds it (at once, without waiting for it to
// be let go) or when it refuses the format.
class AlsaStream final {
public:
    explicit AlsaStream(int sampleRate, int latencyMicroseconds = LatencyMicroseconds);
    ~AlsaStream();
    AlsaStream(const AlsaStream &) = delete;
    AlsaStream &operator=(const AlsaStream &) = delete;

    // Blocks until the device has taken the samples. Throws VantreelError
    // when the device stops playing.
    void write(std::span<const std::int16_t> samples);
    // Silences the device now, throwing away what it had not played yet, and
    // says how many samples that was; the stream can be written again.
    std::int64_t drop();
    // Plays what the device holds to the end.
    void drain();

    static constexpr int LatencyMicroseconds = 50'000;

private:
    struct Closer {
        void operator()(_snd_pcm *pcm) const;
    };
    std::unique_ptr<_snd_pcm, Closer> m_pcm;
};
