/*
 * Replays short text events against a LinkListPanel and compares the state they leave with a
 * table. The callbacks that request() hands out are kept, so answers can come late, out of order,
 * in parts, or after the page was left. Long answers are added in slices as the event loop turns,
 * so a case decides through its "turn" events how far the filling gets. The checks follow the last
 * event directly, without running the event loop again.
 */
#include "TestApplication.h"

#include "mainwindow/LinkListPanel.h"

#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <vector>

// The link list's life as event sequences, in the manner of the navigation
// core's table: "ask" (a request), "answer N COUNT" (the engine answers
// request N, counting from 1, with its last COUNT links), "part N COUNT TOTAL"
// (a part of COUNT links of TOTAL, more to come), "script" (the engine answers
// the latest request with a script address and a page), "turn" (one turn of
// the event loop), "leave" (the page is left), "show" and "hide", "pick ROW".
class LinkListTest final : public QObject {
    Q_OBJECT

private slots:
    // One slot runs the whole table. QVERIFY2 returns from the function on failure, so the first
    // case that fails ends the run and later ones are not tried; the case name in the message
    // tells which it was.
    void eventSequences();
};

namespace {

// Numbers the addresses from "from", so that successive parts of one answer continue each other:
// links(2, 3) gives 3.html and 4.html. As numbering starts at 0, row 1 of a first answer is
// 1.html.
QStringList links(int count, int from = 0)
{
    QStringList targets;
    targets.reserve(count);
    for (int i = from; i < from + count; ++i)
        targets << QStringLiteral("http://127.0.0.1/%1.html").arg(i);
    return targets;
}

// The expected values describe the state after the last event, not after each one. The last two
// fields have defaults, so a case that needs "named" alone must still fill "chosen" with an empty
// value.
struct Case {
    const char *name;
    QStringList events;
    int rows;
    bool visible;
    // True while rows wait to be added and also while parts are still expected: after "part 1 3
    // 10" all 3 rows are in, yet the panel is still filling.
    bool filling;
    // What opening the picked row gives; empty for nothing.
    QString chosen = {};
    // The count the list's accessible name gives; -1 for the rows'.
    int named = -1;
};

} // namespace

void LinkListTest::eventSequences()
{
    // Taken from the panel, so the cases follow a change of the slice size. An answer of 2 * slice
    // + 7 links is two full slices and a rest.
    const int slice = int(LinkListPanel::Slice);
    const std::vector<Case> cases = {
        {"a small page fills at once", {"ask", "show", "answer 1 3"}, 3, true, false},
        {"a large page fills a slice at a time", {"ask", "show", QStringLiteral("answer 1 %1").arg(2 * slice + 7)},
            slice, true, true, QString(), 2 * slice + 7},
        {"the turns of the event loop add the rest",
            {"ask", "show", QStringLiteral("answer 1 %1").arg(2 * slice + 7), "turn", "turn", "turn"}, 2 * slice + 7,
            true, false},
        {"an answer about a page left is dropped", {"ask", "show", "leave", "answer 1 3"}, 0, false, false},
        {"leaving empties and hides the list and stops the filling",
            {"ask", "show", QStringLiteral("answer 1 %1").arg(2 * slice), "leave", "turn", "turn"}, 0, false, false},
        {"only the latest request's answer counts", {"ask", "ask", "show", "answer 2 4", "answer 1 9"}, 4, true, false},
        {"a new answer replaces the list", {"ask", "answer 1 5", "ask", "answer 2 2"}, 2, false, false},
        {"a picked row is opened", {"ask", "show", "answer 1 3", "pick 1"}, 3, true, false,
            QStringLiteral("http://127.0.0.1/1.html")},
        {"a script address is never opened", {"ask", "show", "script", "pick 0"}, 2, true, false},
        {"the page beside it is", {"ask", "show", "script", "pick 1"}, 2, true, false,
            QStringLiteral("http://127.0.0.1/page.html")},
        {"nothing picked opens nothing", {"ask", "answer 1 3"}, 3, false, false},
        {"Close hides and keeps the rows", {"ask", "show", "answer 1 3", "hide"}, 3, false, false},
        {"the first part shows while the rest comes", {"ask", "show", "part 1 3 10"}, 3, true, true, {}, 10},
        {"the parts add up", {"ask", "show", "part 1 3 10", "part 1 4 10", "answer 1 3"}, 10, true, false, QString(),
            10},
        {"a part longer than a slice goes in slices",
            {"ask", "show", QStringLiteral("part 1 %1 %2").arg(slice + 1).arg(slice + 3), "answer 1 2"}, slice, true,
            true, QString(), slice + 3},
        {"and the turns add the rest",
            {"ask", "show", QStringLiteral("part 1 %1 %2").arg(slice + 1).arg(slice + 3), "answer 1 2", "turn", "turn"},
            slice + 3, true, false, QString(), slice + 3},
        {"a page that stops short is named by what came", {"ask", "show", "part 1 3 10", "answer 1 0"}, 3, true, false,
            QString(), 3},
        {"a new request's first part replaces a listing in progress",
            {"ask", "show", "part 1 3 10", "ask", "answer 2 2", "answer 1 7"}, 2, true, false, QString(), 2},
        {"leaving drops the parts still to come", {"ask", "show", "part 1 3 10", "leave", "answer 1 7"}, 0, false,
            false},
    };
    for (const Case &c : cases) {
        QWidget panel;
        // The panel owns the list. The LinkListPanel is declared after the panel and so is
        // destroyed first, while both widgets still exist.
        auto *list = new QListWidget(&panel);
        panel.hide();
        LinkListPanel links(&panel, list);
        // The two vectors stay in step: entry i holds the callback of request i + 1 and the number
        // of links already delivered through it.
        std::vector<std::function<void(LinkPart)>> requests;
        std::vector<int> given;
        for (const QString &event : c.events) {
            const QStringList words = event.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("ask")) {
                requests.push_back(links.request());
                given.push_back(0);
            } else if (words[0] == QLatin1String("answer") || words[0] == QLatin1String("part")) {
                const int request = words[1].toInt() - 1;
                const int count = words[2].toInt();
                const bool last = words[0] == QLatin1String("answer");
                // A part states its total, while a final answer's total is what really came. After
                // "part 1 3 10" and "answer 1 0" it is 3 + 0 = 3, which is why that case expects
                // the name to say 3 and not 10.
                const int total = last ? given.at(request) + count : words[3].toInt();
                // The "::" is needed because the local panel object named links hides the
                // function. The count is raised only after the call, so this part starts where the
                // last one ended.
                requests.at(request)({::links(count, given.at(request)), total, last});
                given.at(request) += count;
            } else if (words[0] == QLatin1String("script")) {
                // The leading space and mixed case check that the scheme is recognised in spite of
                // them. The script address still takes a row, so the page beside it is row 1.
                requests.back()(
                    {{QStringLiteral(" JavaScript:alert(1)"), QStringLiteral("http://127.0.0.1/page.html")}, 2, true});
            } else if (words[0] == QLatin1String("turn"))
                QTest::qWait(1);
            else if (words[0] == QLatin1String("leave"))
                links.pageLeft();
            else if (words[0] == QLatin1String("show"))
                links.show();
            else if (words[0] == QLatin1String("hide"))
                links.hide();
            else if (words[0] == QLatin1String("pick"))
                list->setCurrentRow(words[1].toInt());
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
        const QString name = QString::fromLatin1(c.name);
        QVERIFY2(list->count() == c.rows, qPrintable(name + QStringLiteral(": %1 rows").arg(list->count())));
        QVERIFY2(panel.isHidden() != c.visible, qPrintable(name));
        QVERIFY2(links.filling() == c.filling, qPrintable(name));
        QVERIFY2(links.chosen().value_or(QString()) == c.chosen, qPrintable(name));
        const int named = c.named < 0 ? c.rows : c.named;
        const QString accessibleName = list->accessibleName();
        // An empty list's name is not checked. The space after the number keeps 1 from matching
        // 10.
        QVERIFY2(c.rows == 0 || accessibleName.startsWith(QStringLiteral("All links on page: %1 ").arg(named)),
            qPrintable(name + QStringLiteral(": ") + accessibleName));
    }
}

VANTREEL_TEST_MAIN(LinkListTest)
#include "test_link_list.moc"
