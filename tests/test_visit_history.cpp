/*
 * Checks two lists of addresses: VisitHistory, which keeps visits in order with a current index,
 * and AddressList, a Qt list model that puts the latest address first. Recording an address
 * already held just moves the index; recording a new one drops what follows the current entry and
 * appends it. Back and forward only name a target, which then has to be recorded. Both classes
 * look addresses up without regard to letter case and keep the text first stored.
 */
#include "TestUtil.h"

#include "mainwindow/AddressList.h"
#include "mainwindow/VisitHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <vector>


namespace {

// "<" goes back and ">" goes forward the way the window does: by navigating to
// the target, which the engine then reports. Anything else is a new visit.
void apply(VisitHistory &history, const QStringList &ops)
{
    for (const QString &op : ops) {
        std::optional<QString> target;
        if (op == QLatin1String("<"))
            target = history.backTarget();
        else if (op == QLatin1String(">"))
            target = history.forwardTarget();
        else
            target = op;
        // At the first entry there is no back target, and at the last no forward target, so
        // nothing is recorded and the history stays as it is.
        if (target)
            history.record(*target);
    }
}

// The state expected after the last step. The index is -1 while nothing is recorded, and an empty
// optional means there is nowhere to go.
struct HistoryCase {
    const char *name;
    QStringList ops;
    QStringList visited;
    int index;
    std::optional<QString> back;
    std::optional<QString> forward;
};

TEST(VisitHistory, OperationSequences)
{
    // In A, B, C, back, back, D the index goes 2, 1, 0; D is new, so B and C are dropped and D
    // lands at 1. With B in place of D the address is still held: the index moves to 1, C stays,
    // and forward still leads to it.
    const std::vector<HistoryCase> cases = {
        {"nothing recorded", {}, {}, -1, std::nullopt, std::nullopt},
        {"visits append", {"A", "B", "C"}, {"A", "B", "C"}, 2, "B", std::nullopt},
        {"new visit at the first entry keeps it and drops the rest", {"A", "B", "C", "<", "<", "D"}, {"A", "D"}, 1,
            "A", std::nullopt},
        {"new visit mid-way keeps the current entry", {"A", "B", "C", "<", "D"}, {"A", "B", "D"}, 2, "B",
            std::nullopt},
        {"new visit at the last entry drops nothing", {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, 3, "C", std::nullopt},
        {"revisit moves the index only", {"A", "B", "C", "<", "<", "B"}, {"A", "B", "C"}, 1, "A", "C"},
        {"forward still leads on after a revisit", {"A", "B", "C", "<", "<", "B", ">"}, {"A", "B", "C"}, 2, "B",
            std::nullopt},
        {"revisit of an earlier address from the end", {"A", "B", "C", "A"}, {"A", "B", "C"}, 0, std::nullopt, "B"},
        {"letter case does not make a new entry", {"http://A.com", "http://b.com", "http://a.com"},
            {"http://A.com", "http://b.com"}, 0, std::nullopt, "http://b.com"},
        {"non-ASCII letter case too", {"http://ÄÖ.de", "x", "http://äö.DE"}, {"http://ÄÖ.de", "x"}, 0, std::nullopt,
            "x"},
        {"back at the start does nothing", {"A", "<", "<"}, {"A"}, 0, std::nullopt, std::nullopt},
        {"forward at the end does nothing", {"A", "B", ">"}, {"A", "B"}, 1, "A", std::nullopt},
        {"a dropped address comes back as new", {"A", "B", "C", "<", "<", "D", "b"}, {"A", "D", "b"}, 2, "D",
            std::nullopt},
        {"the kept entry is revisited, not added", {"A", "B", "C", "<", "D", "B"}, {"A", "B", "D"}, 1, "A", "D"},
    };

    for (const HistoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        VisitHistory history;
        apply(history, c.ops);
        EXPECT_EQ(history.visited(), c.visited);
        EXPECT_EQ(history.count(), c.visited.size());
        EXPECT_EQ(history.visitIndex(), c.index);
        EXPECT_EQ(history.backTarget(), c.back);
        EXPECT_EQ(history.forwardTarget(), c.forward);
        EXPECT_EQ(history.canGoBack(), c.back.has_value());
        EXPECT_EQ(history.canGoForward(), c.forward.has_value());
        // Each entry is looked up in capitals, which checks both that case is ignored and that
        // positions are right after entries were dropped.
        for (int i = 0; i < c.visited.size(); ++i)
            EXPECT_EQ(history.indexOf(c.visited.at(i).toUpper()), i);
    }
}

TEST(VisitHistory, LargeTruncationKeepsTheIndexInStep)
{
    constexpr int total = 100000;
    const auto address = [](int i) { return QStringLiteral("https://site%1.example/").arg(i); };

    VisitHistory history;
    for (int i = 0; i < total; ++i)
        history.record(address(i));
    ASSERT_EQ(history.count(), total);

    // This is a revisit, so the index moves to 40000 and nothing is lost. The new address then
    // drops 59,999 entries, leaving 40,001 plus itself.
    history.record(address(40000));
    history.record(QStringLiteral("https://new.example/"));
    ASSERT_EQ(history.count(), 40002);
    EXPECT_EQ(history.visitIndex(), 40001);
    EXPECT_EQ(history.indexOf(address(40000)), 40000);
    // The lookup has to forget dropped addresses along with the list; a stale position would send
    // a later visit to an entry that is gone.
    EXPECT_EQ(history.indexOf(address(40001)), -1);
    EXPECT_EQ(history.indexOf(address(total - 1)), -1);
    EXPECT_EQ(history.indexOf(QStringLiteral("HTTPS://NEW.EXAMPLE/")), 40001);

    // A dropped address is appended afresh, not sent to its old position.
    history.record(address(70000).toUpper());
    EXPECT_EQ(history.count(), 40003);
    EXPECT_EQ(history.visitIndex(), 40002);
    EXPECT_EQ(history.visited().last(), address(70000).toUpper());

    history.record(address(0));
    history.record(QStringLiteral("https://only.example/"));
    EXPECT_EQ(history.visited(), (QStringList{address(0), QStringLiteral("https://only.example/")}));
    EXPECT_EQ(history.indexOf(address(39999)), -1);
    history.record(address(39999));
    EXPECT_EQ(history.count(), 3);
    EXPECT_EQ(history.visitIndex(), 2);
}

TEST(VisitHistory, TakeBackUndoesTheLatestRecordOnly)
{
    // A, B, C; Back twice; D turns out to show nothing: A, B, C again, at A.
    VisitHistory history;
    for (const char *u : {"A", "B", "C"})
        history.record(QString::fromLatin1(u));
    history.record(QStringLiteral("A"));
    const VisitHistory::Record d = history.record(QStringLiteral("D"));
    EXPECT_EQ(history.visited(), (QStringList{"A", "D"}));
    // D dropped B and C, so taking it back has to restore them as well as the index, not just
    // remove D.
    history.takeBack(d);
    EXPECT_EQ(history.visited(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(history.visitIndex(), 0);

    // A revisit taken back returns to where it came from.
    const VisitHistory::Record c = history.record(QStringLiteral("C"));
    history.takeBack(c);
    EXPECT_EQ(history.visitIndex(), 0);

    // Once something else was recorded, an old record is left alone.
    const VisitHistory::Record e = history.record(QStringLiteral("E"));
    // F now follows E in the list. Undoing E would take away the entry F was added after, so
    // takeBack changes nothing.
    history.record(QStringLiteral("F"));
    history.takeBack(e);
    EXPECT_EQ(history.visited(), (QStringList{"A", "E", "F"}));
    EXPECT_EQ(history.visitIndex(), 2);
}

TEST(AddressList, PromotionOrderIgnoresCaseAndKeepsStoredText)
{
    AddressList list;
    for (const char *u : {"http://a.com", "http://b.com", "http://c.com"})
        list.promote(QString::fromUtf8(u));
    EXPECT_EQ(list.items(), (QStringList{"http://c.com", "http://b.com", "http://a.com"}));

    // The address is already held in small letters: that entry moves to the top with its stored
    // spelling, and the count stays at 3.
    list.promote(QStringLiteral("HTTP://A.COM"));
    EXPECT_EQ(list.items(), (QStringList{"http://a.com", "http://c.com", "http://b.com"}));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.indexOf(QStringLiteral("http://B.com")), 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("http://d.com")), -1);

    list.promote(QStringLiteral("http://a.com"));
    EXPECT_EQ(list.items(), (QStringList{"http://a.com", "http://c.com", "http://b.com"}));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.data(list.index(1)).toString(), QStringLiteral("http://c.com"));
    EXPECT_EQ(list.data(list.index(1), Qt::EditRole).toString(), QStringLiteral("http://c.com"));
    EXPECT_FALSE(list.data(list.index(3)).isValid());
}

// Drives the list hard enough to squeeze out dead slots many times, checking
// it against a plain list and checking that a view replaying the model's
// signals ends up showing the same rows.
TEST(AddressList, MatchesSimpleListAndSignalsEveryChange)
{
    AddressList list;
    QStringList mirror;
    int signalCount = 0;
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        ++signalCount;
        // Reads the new row from the list, which therefore has to be changed before the signal
        // goes out.
        for (int row = first; row <= last; ++row)
            mirror.insert(row, list.itemAt(row));
    });
    QObject::connect(&list, &QAbstractItemModel::rowsMoved,
        [&](const QModelIndex &, int start, int end, const QModelIndex &, int destination) {
            ++signalCount;
            ASSERT_EQ(start, end);
            ASSERT_EQ(destination, 0);
            mirror.move(start, 0);
        });

    std::vector<QString> reference;
    // The fixed seed repeats the same steps in each run. With 60 hosts, at most 60 of the 5000
    // steps insert; the rest move an entry or promote the one already on top.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, 59);
    std::bernoulli_distribution shout(0.3);
    int expectedSignals = 0;

    for (int step = 0; step < 5000; ++step) {
        QString u = QStringLiteral("http://host%1.example/").arg(pick(random));
        if (shout(random))
            u = u.toUpper();

        const auto found = std::find_if(reference.begin(), reference.end(),
            [&](const QString &item) { return item.compare(u, Qt::CaseInsensitive) == 0; });
        if (found == reference.end()) {
            reference.insert(reference.begin(), u);
            ++expectedSignals;
        } else if (found != reference.begin()) {
            // Brings the found entry to the front and shifts those before it down one: A, B, C
            // with C found becomes C, A, B. Its first spelling stays. An entry already on top
            // reaches neither branch, so no signal is expected for it.
            std::rotate(reference.begin(), found, found + 1);
            ++expectedSignals;
        }
        list.promote(u);

        const QStringList expected(reference.begin(), reference.end());
        ASSERT_EQ(list.items(), expected) << "after step " << step;
        ASSERT_EQ(mirror, expected) << "after step " << step;
    }
    // Equal counts show that nothing was signalled without a change, such as a move of the top row
    // onto itself, which would leave the mirror right.
    EXPECT_EQ(signalCount, expectedSignals);
    for (int row = 0; row < int(reference.size()); ++row) {
        EXPECT_EQ(list.itemAt(row), reference[row]);
        EXPECT_EQ(list.indexOf(reference[row].toLower()), row);
    }
}

} // namespace
