#include "speech/AlsaPlayback.h"

#include "speech/AlsaStream.h"

void PlayOnDefaultDevice(std::span<const std::int16_t> samples, int sampleRate)
{
    // A phrase is played whole and never cut short, so a longer buffer than
    // a reading's costs nothing and spares the device underruns.
    AlsaStream stream(sampleRate, 200'000);
    stream.write(samples);
    stream.drain();
}
