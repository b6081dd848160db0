#pragma once

#include "common/VantreelError.h"
#include "speech/SpeechVoice.h"

#include <QStringList>

// A voice that writes down what it is asked to say.
class FakeVoice final : public SpeechVoice {
public:
    void SpeakPhrase(const QString &phrase) override
    {
        if (!failWith.isEmpty())
            throw VantreelError(failWith);
        phrases << phrase;
    }

    QStringList phrases;
    QString failWith;
};
