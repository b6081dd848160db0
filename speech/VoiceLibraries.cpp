/*
 * Opens the two voice libraries at run time and fills a table of function pointers for each. Every
 * table has a static Resolver that loads the library and remembers the first thing that went
 * wrong. The accessors check that Resolver before they hand out the table, so a caller gets either
 * a complete table or an exception.
 */
#include "speech/VoiceLibraries.h"

#include "common/VantreelError.h"

#include <QLibrary>

#include <optional>

namespace {

// Resolves each named function of one library, or says why it cannot.
class Resolver {
public:
    Resolver(const char *name, int version)
        : m_library(QString::fromLatin1(name), version)
    {
        // Must be set before load(): a library with unresolved symbols then fails here, with a
        // message, and not in the middle of a later call.
        m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!m_library.load())
            m_error = m_library.errorString();
    }

    template <typename Function>
    void operator()(Function &function, const char *symbol)
    {
        // After the first error the remaining entries become null without a lookup, so the message
        // names the first function that was missing and later ones do not overwrite it.
        function = m_error ? nullptr : reinterpret_cast<Function>(m_library.resolve(symbol));
        if (!function && !m_error)
            m_error = QStringLiteral("%1 has no %2").arg(m_library.fileName(), QString::fromLatin1(symbol));
    }

    // Throws when the library or one of its functions was not found.
    void check(const char *purpose) const
    {
        // The error is kept after the throw, so each later call through the accessor throws the
        // same message again.
        if (m_error)
            throw VantreelError(QStringLiteral("The voice cannot %1: %2").arg(QString::fromLatin1(purpose), *m_error));
    }

private:
    QLibrary m_library;
    std::optional<QString> m_error;
};

} // namespace

const EspeakLibrary &Espeak()
{
    // Never unloaded: the library keeps its voice data for the whole run.
    static Resolver resolve("espeak-ng", 1);
    // Built after the Resolver above, which it uses. Both are function statics, so the language
    // runs each initialiser once even when two threads arrive together.
    static const EspeakLibrary espeak = [] {
        EspeakLibrary functions{};
        resolve(functions.InitializePath, "espeak_ng_InitializePath");
        resolve(functions.Initialize, "espeak_ng_Initialize");
        resolve(functions.ClearErrorContext, "espeak_ng_ClearErrorContext");
        resolve(functions.InitializeOutput, "espeak_ng_InitializeOutput");
        resolve(functions.SetSynthCallback, "espeak_SetSynthCallback");
        resolve(functions.SetVoiceByName, "espeak_ng_SetVoiceByName");
        resolve(functions.Synthesize, "espeak_ng_Synthesize");
        resolve(functions.GetSampleRate, "espeak_ng_GetSampleRate");
        resolve(functions.GetStatusCodeMessage, "espeak_ng_GetStatusCodeMessage");
        resolve(functions.SetParameter, "espeak_SetParameter");
        return functions;
    }();
    // Outside the initialiser, so that it runs at every call: the table is built once even when
    // loading failed, and this line keeps its null entries from reaching a caller.
    resolve.check("speak");
    return espeak;
}

const AlsaLibrary &Alsa()
{
    static Resolver resolve("asound", 2);
    // Filled as in Espeak(): one missing function makes the whole table unusable, even for callers
    // that would not need that function.
    static const AlsaLibrary alsa = [] {
        AlsaLibrary functions{};
        resolve(functions.lib_error_set_handler, "snd_lib_error_set_handler");
        resolve(functions.strerror, "snd_strerror");
        resolve(functions.pcm_open, "snd_pcm_open");
        resolve(functions.pcm_close, "snd_pcm_close");
        resolve(functions.pcm_nonblock, "snd_pcm_nonblock");
        resolve(functions.pcm_set_params, "snd_pcm_set_params");
        resolve(functions.pcm_writei, "snd_pcm_writei");
        resolve(functions.pcm_recover, "snd_pcm_recover");
        resolve(functions.pcm_drain, "snd_pcm_drain");
        resolve(functions.pcm_drop, "snd_pcm_drop");
        resolve(functions.pcm_prepare, "snd_pcm_prepare");
        resolve(functions.pcm_delay, "snd_pcm_delay");
        return functions;
    }();
    resolve.check("play");
    return alsa;
}
