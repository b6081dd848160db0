#include "reading/ReadingController.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A voice that records what it is told and the token of each sentence.
class FakeReadingVoice final : public ReadingVoice {
public:
    void speak(std::uint64_t token, const QString &sentence, const QString &language) override
    {
        tokens.push_back(token);
        calls << QStringLiteral("speak %1 (%2)").arg(sentence, language);
    }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void setRate(int) override { }

    QStringList calls;
    std::vector<std::uint64_t> tokens;
};

const char *stateName(ReadingState state)
{
    switch (state) {
    case ReadingState::Idle: return "idle";
    case ReadingState::Reading: return "reading";
    case ReadingState::Paused: return "paused";
    }
    return "?";
}

// One event: "start X Y..." (a reading of sentences X, Y... in English),
// "done" (the voice finished the last sentence it was given), "done first"
// (a late answer for the first sentence ever given), "fail" (the voice failed
// on the last sentence given), "fail first", "pause", "resume", "stop", "away"
// (the page is left).
void apply(ReadingController &controller, FakeReadingVoice &voice, const QString &event)
{
    const QStringList words = event.split(QLatin1Char(' '));
    const QString verb = words.first();
    const auto token = [&](bool first) {
        return voice.tokens.empty() ? std::uint64_t(999) : first ? voice.tokens.front() : voice.tokens.back();
    };
    if (verb == QLatin1String("start"))
        controller.start(words.mid(1), QStringLiteral("en"));
    else if (verb == QLatin1String("done"))
        controller.sentenceDone(token(words.size() > 1));
    else if (verb == QLatin1String("fail"))
        controller.voiceFailed(token(words.size() > 1), QStringLiteral("The voice cannot play: busy"));
    else if (verb == QLatin1String("pause"))
        controller.pause();
    else if (verb == QLatin1String("resume"))
        controller.resume();
    else if (verb == QLatin1String("stop"))
        controller.stop();
    else if (verb == QLatin1String("away"))
        controller.navigatedAway();
    else
        FAIL() << "unknown event " << event.toStdString();
}

struct Case {
    const char *name;
    QStringList events;
    QStringList voice; // what the voice was told, in order
    QStringList shown; // "current N" and "state S" as the listener heard them
    ReadingState state;
    QStringList failures = {};
};

TEST(ReadingController, EventSequences)
{
    const std::vector<Case> cases = {
        {"reads every sentence, then is idle", {"start A B", "done", "done"}, {"speak A (en)", "speak B (en)"},
            {"state reading", "current 0", "current 1", "state idle", "current -1"}, ReadingState::Idle},
        {"no sentences: nothing happens", {"start"}, {}, {}, ReadingState::Idle},
        {"pause and resume in a sentence", {"start A B", "pause", "resume", "done"},
            {"speak A (en)", "pause", "resume", "speak B (en)"},
            {"state reading", "current 0", "state paused", "state reading", "current 1"}, ReadingState::Reading},
        // The voice finished A just as pause was asked: B waits for resume.
        {"a sentence ending while paused waits for resume", {"start A B", "pause", "done", "resume"},
            {"speak A (en)", "pause", "resume", "speak B (en)"},
            {"state reading", "current 0", "state paused", "state reading", "current 1"}, ReadingState::Reading},
        {"the last sentence ending while paused ends the reading", {"start A", "pause", "done"},
            {"speak A (en)", "pause"}, {"state reading", "current 0", "state paused", "state idle", "current -1"},
            ReadingState::Idle},
        {"stop silences and forgets", {"start A B", "stop", "done", "resume"}, {"speak A (en)", "stop"},
            {"state reading", "current 0", "state idle", "current -1"}, ReadingState::Idle},
        {"stop while paused", {"start A B", "pause", "stop"}, {"speak A (en)", "pause", "stop"},
            {"state reading", "current 0", "state paused", "state idle", "current -1"}, ReadingState::Idle},
        {"leaving the page stops", {"start A B", "away"}, {"speak A (en)", "stop"},
            {"state reading", "current 0", "state idle", "current -1"}, ReadingState::Idle},
        {"pause, resume and stop when idle do nothing", {"pause", "resume", "stop", "away", "done"}, {}, {},
            ReadingState::Idle},
        {"a new reading stops the old one", {"start A B", "start C D", "done"},
            {"speak A (en)", "stop", "speak C (en)", "speak D (en)"},
            {"state reading", "current 0", "state idle", "current -1", "state reading", "current 0", "current 1"},
            ReadingState::Reading},
        // A's answer arrives after the second reading began: it is not C's.
        {"a late answer of an earlier reading is ignored", {"start A B", "start C D", "done first"},
            {"speak A (en)", "stop", "speak C (en)"},
            {"state reading", "current 0", "state idle", "current -1", "state reading", "current 0"},
            ReadingState::Reading},
        {"a second answer for one sentence is ignored", {"start A B C", "done", "done first"},
            {"speak A (en)", "speak B (en)"}, {"state reading", "current 0", "current 1"}, ReadingState::Reading},
        {"the voice fails: stopped and reported", {"start A B", "fail"}, {"speak A (en)", "stop"},
            {"state reading", "current 0", "state idle", "current -1"}, ReadingState::Idle,
            {"The voice cannot play: busy"}},
        {"a failure of an earlier reading is ignored", {"start A", "start B", "fail first"},
            {"speak A (en)", "stop", "speak B (en)"},
            {"state reading", "current 0", "state idle", "current -1", "state reading", "current 0"},
            ReadingState::Reading},
        {"read to the end, then again", {"start A", "done", "start B"}, {"speak A (en)", "speak B (en)"},
            {"state reading", "current 0", "state idle", "current -1", "state reading", "current 0"},
            ReadingState::Reading},
    };
    for (const Case &c : cases) {
        FakeReadingVoice voice;
        QStringList shown;
        QStringList failures;
        ReadingController controller(voice,
            {[&](int index) { shown << QStringLiteral("current %1").arg(index); },
                [&](ReadingState state) { shown << QStringLiteral("state %1").arg(QLatin1String(stateName(state))); },
                [&](const QString &message) { failures << message; }});
        for (const QString &event : c.events)
            apply(controller, voice, event);
        EXPECT_EQ(voice.calls.join(" | ").toStdString(), c.voice.join(" | ").toStdString()) << c.name;
        EXPECT_EQ(shown.join(" | ").toStdString(), c.shown.join(" | ").toStdString()) << c.name;
        EXPECT_STREQ(stateName(controller.state()), stateName(c.state)) << c.name;
        EXPECT_EQ(failures, c.failures) << c.name;
    }
}

} // namespace
