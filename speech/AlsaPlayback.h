#pragma once

#include <cstdint>
#include <span>

// Plays 16-bit mono samples on the default ALSA device and returns when the
// last sample has been played. Throws VantreelError when there is no device,
// when another program holds it (at once, without waiting for it to be let
// go), or when it stops playing.
void PlayOnDefaultDevice(std::span<const std::int16_t> samples, int sampleRate);
