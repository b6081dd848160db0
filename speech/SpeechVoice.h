#pragma once

#include <QString>

// The voice that says a command's short phrase. SpeakPhrase returns once the
// phrase has been spoken; a voice that cannot start or cannot play throws
// VantreelError, which stops the command that asked.
class SpeechVoice {
public:
    virtual ~SpeechVoice() = default;
    virtual void SpeakPhrase(const QString &phrase) = 0;
};
