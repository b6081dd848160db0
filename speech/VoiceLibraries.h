#pragma once

#include <alsa/asoundlib.h>
#include <espeak-ng/espeak_ng.h>

// The voice's two libraries, opened on the first phrase rather than when the
// program starts: libespeak-ng and libasound bring sixteen shared libraries
// (PulseAudio, libsndfile and its codecs among them) that no page needs, and
// loading them made every start slower. Each entry is the library's own
// function, so calls read as they would against the linked library.
struct EspeakLibrary {
    decltype(&espeak_ng_InitializePath) InitializePath;
    decltype(&espeak_ng_Initialize) Initialize;
    decltype(&espeak_ng_ClearErrorContext) ClearErrorContext;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput;
    decltype(&espeak_SetSynthCallback) SetSynthCallback;
    decltype(&espeak_ng_SetVoiceByName) SetVoiceByName;
    decltype(&espeak_ng_Synthesize) Synthesize;
    decltype(&espeak_ng_GetSampleRate) GetSampleRate;
    decltype(&espeak_ng_GetStatusCodeMessage) GetStatusCodeMessage;
    decltype(&espeak_SetParameter) SetParameter;
};

struct AlsaLibrary {
    decltype(&snd_lib_error_set_handler) lib_error_set_handler;
    decltype(&snd_strerror) strerror;
    decltype(&snd_pcm_open) pcm_open;
    decltype(&snd_pcm_close) pcm_close;
    decltype(&snd_pcm_nonblock) pcm_nonblock;
    decltype(&snd_pcm_set_params) pcm_set_params;
    decltype(&snd_pcm_writei) pcm_writei;
    decltype(&snd_pcm_recover) pcm_recover;
    decltype(&snd_pcm_drain) pcm_drain;
    decltype(&snd_pcm_drop) pcm_drop;
    decltype(&snd_pcm_prepare) pcm_prepare;
    decltype(&snd_pcm_delay) pcm_delay;
};

// Open the library on first use and keep it for the rest of the run. Throw
// VantreelError, naming the library, when it is missing or lacks a function.
const EspeakLibrary &Espeak();
const AlsaLibrary &Alsa();
