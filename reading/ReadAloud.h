#pragma once

#include "reading/ReadingController.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class HtmlEngine;

// Read Aloud for one window: reads the page's selected text, or with nothing
// selected the page's main text (ArticleExtractor), sentence by sentence
// through the voice, in the page's language; the sentence being read is
// marked on the page and kept in view. Leaving the page (a navigation, a new
// page given, this object destroyed) or starting another reading stops it.
// The voice's failure stops the reading and is reported through failed(),
// with the voice's error text, for the window's error box.
class ReadAloud final : public QObject {
    Q_OBJECT

public:
    explicit ReadAloud(ReadingVoice &voice, QObject *parent = nullptr);
    ~ReadAloud() override;

    // The page readings come from; a reading of another page stops.
    void setPage(HtmlEngine *engine);

    // Read Aloud: a new reading (one in progress stops first).
    void start();
    void pause();
    void resume();
    // Pause/Resume as one command.
    void pauseOrResume();
    void stop();
    // Words per minute, clamped to [ReadingVoice::MinimumRate, MaximumRate].
    void setRate(int wordsPerMinute);

    ReadingState state() const { return m_controller.state(); }
    // Whether a reading of engine's page is under way (reading or paused).
    bool isReading(const HtmlEngine *engine) const;
    // The reading's sentences (empty when idle).
    const QStringList &sentences() const { return m_sentences; }

signals:
    void stateChanged(ReadingState state);
    // The sentence now read (-1: none).
    void sentenceChanged(int index);
    // The page had nothing to read.
    void nothingToRead();
    void failed(const QString &message);
    // The page's mark moved to the sentence (true) or could not find it.
    void sentenceMarked(int index, bool found);

private:
    void read(const QString &text, const QString &language, bool fromSelection);
    void mark(int index);
    void leavePage();

    ReadingVoice &m_voice;
    ReadingController m_controller;
    QPointer<HtmlEngine> m_page;
    QList<QMetaObject::Connection> m_pageConnections;
    QStringList m_sentences;
    // Answers of the page about an earlier request are dropped.
    quint64 m_request = 0;
};
