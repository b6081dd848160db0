// Read Aloud on a 10,000-word page: from the command to the first sample
// handed to the sound device (goal: 300 ms or less).
//
//   bench_reading [runs]
//
// The page is loaded once; each run starts Read Aloud with nothing selected
// (the page's main text through Readability, split into sentences, the first
// sentence synthesised and its first piece played), waits for the first
// sample, then stops and waits for silence. The first run in the process is
// the cold one (the synthesiser and its voice data loaded). Without a sound
// card, ALSA is pointed at its null device unless ALSA_CONFIG_PATH is set.
// Writes one JSON object to stdout; times in milliseconds.

#include "app/Application.h"
#include "app/StartUp.h"
#include "engine/WebEngineAdapter.h"
#include "reading/EspeakReadingVoice.h"
#include "reading/ReadAloud.h"

#include "TestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cctype>
#include <cstdio>

namespace {

QByteArray tenThousandWords()
{
    static const char *const Words[] = {"river", "hill", "the", "morning", "walks", "under", "quiet", "light", "and",
        "every", "stone", "remembers", "a", "song", "of", "rain", "across", "old", "fields", "today"};
    QByteArray html = "<html lang=\"en\"><head><title>A long article</title></head><body>"
                      "<nav><a href=\"/\">Home</a> <a href=\"/more\">More</a></nav><article><h1>A long article</h1>";
    int word = 0;
    for (int paragraph = 0; paragraph < 500; ++paragraph) {
        html += "<p>";
        for (int sentence = 0; sentence < 2; ++sentence) {
            QByteArray text;
            for (int i = 0; i < 10; ++i)
                text += QByteArray(Words[(word++ * 7) % 20]) + (i == 9 ? "." : " ");
            text[0] = char(std::toupper(text[0]));
            html += text + " ";
        }
        html += "</p>\n";
    }
    return html + "</article><footer>Footer links</footer></body></html>";
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("ALSA_CONFIG_PATH")) {
        QFile config(dir.filePath(QStringLiteral("asound.conf")));
        if (config.open(QIODevice::WriteOnly))
            config.write("pcm.!default { type null }\n");
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config.fileName()));
    }
    PrepareEngineEnvironment();
    Application app(argc, argv);

    QFile page(dir.filePath(QStringLiteral("article.html")));
    if (!page.open(QIODevice::WriteOnly) || page.write(tenThousandWords()) < 0)
        return 1;
    page.close();

    QWebEngineProfile profile;
    WebEngineAdapter engine(&profile);
    QWebEnginePage &web = *engine.page();
    if (!loadSync(&web, QUrl::fromLocalFile(page.fileName()), 30000)) {
        std::fprintf(stderr, "bench_reading: the page did not load\n");
        return 1;
    }

    EspeakReadingVoice voice;
    ReadAloud reading(voice);
    reading.setPage(&engine);
    QJsonArray textReady;
    QJsonArray firstSample;
    int sentences = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 ready = -1;
        qint64 sound = -1;
        const auto a = QObject::connect(&reading, &ReadAloud::sentenceChanged, [&](int index) {
            if (index == 0 && ready < 0)
                ready = clock.elapsed();
        });
        const auto b = QObject::connect(&voice, &EspeakReadingVoice::soundStarted, [&] {
            if (sound < 0)
                sound = clock.elapsed();
        });
        bool silenced = false;
        const auto c = QObject::connect(&voice, &EspeakReadingVoice::silenced, [&] { silenced = true; });
        clock.start();
        reading.start();
        if (!WaitUntil([&] { return sound >= 0; }, 30000)) {
            std::fprintf(stderr, "bench_reading: no sound in run %d\n", run);
            return 1;
        }
        sentences = int(reading.sentences().size());
        reading.stop();
        WaitUntil([&] { return silenced; }, 5000);
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(c);
        textReady.append(double(ready));
        firstSample.append(double(sound));
    }
    const QJsonObject result{{QStringLiteral("words"), 10000}, {QStringLiteral("sentences"), sentences},
        {QStringLiteral("text_ready_ms"), textReady}, {QStringLiteral("first_sample_ms"), firstSample}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
