#include "TestUtil.h"

#include "common/DisplayText.h"
#include "mainwindow/NavigationCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One event as the window reports it: "go X" (GoToAddress with X in the box),
// "fail" (the engine refused it), "show" (ShowPageAddress), "report X"
// (BeforeNavigate2), "commit X" (NavigateComplete2), "drop"
// (NavigationDropped), "other" (left to another program), "edit X" (the person types X), "leave" (the box loses
// the focus); "back" and "forward" go through GoToAddress as the window does.
void apply(NavigationCore &core, const QString &event)
{
    const QString verb = event.section(QLatin1Char(' '), 0, 0);
    const QString address = event.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("go"))
        core.personNavigates(address);
    else if (verb == QLatin1String("fail"))
        core.navigationFailed();
    else if (verb == QLatin1String("show"))
        core.showBoxInCaption(core.boxText());
    else if (verb == QLatin1String("report"))
        core.reported(address);
    else if (verb == QLatin1String("commit"))
        core.committed(address);
    else if (verb == QLatin1String("drop"))
        core.dropped();
    else if (verb == QLatin1String("other"))
        core.leftToAnotherProgram();
    else if (verb == QLatin1String("edit"))
        core.boxEdited(address);
    else if (verb == QLatin1String("leave"))
        core.boxEditEnded();
    else if (verb == QLatin1String("escape"))
        core.boxEditCancelled();
    else if (verb == QLatin1String("back"))
        core.personNavigates(core.history().backTarget().value());
    else if (verb == QLatin1String("forward"))
        core.personNavigates(core.history().forwardTarget().value());
    else
        FAIL() << "unknown event " << event.toStdString();
}

// A person's visit: asked for, reported, shown.
QStringList visit(const QString &address)
{
    return {"go " + address, "report " + address, "commit " + address};
}

struct Case {
    const char *name;
    QStringList events;
    QStringList visited;
    int index;
    QStringList list;
    QString box;
    QString caption;
    QString status;
    bool promote = false;
};

const QString Prefix = QStringLiteral("Vantreel - Page address: ");

TEST(NavigationCore, EventSequences)
{
    const QStringList abc = visit("A") + visit("B") + visit("C");
    const std::vector<Case> cases = {
        {"a typed visit", visit("A"), {"A"}, 0, {"A"}, "A", Prefix + "A", "A"},
        {"back twice then a new address keeps the current entry", abc + QStringList{"back", "report B", "commit B",
            "back", "report A", "commit A"} + visit("D"),
            {"A", "D"}, 1, {"D", "A", "B", "C"}, "D", Prefix + "D", "D"},
        {"back once then a new address", abc + QStringList{"back", "report B", "commit B"} + visit("D"),
            {"A", "B", "D"}, 2, {"D", "B", "C", "A"}, "D", Prefix + "D", "D"},
        {"a link click is recorded and shown, not promoted", visit("A") + QStringList{"report L", "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        // The caption follows the page, whatever started the navigation.
        {"the caption names the page after a link", visit("A") + QStringList{"show", "report L", "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        {"a redirect shows the address that committed", visit("A") + QStringList{"report R", "commit R2"},
            {"A", "R"}, 1, {"A"}, "R2", Prefix + "R2", "R2"},
        // A page's navigation shows nothing until it commits.
        {"a requested page is not shown before it commits", visit("A") + QStringList{"report slow"},
            {"A", "slow"}, 1, {"A"}, "A", Prefix + "A", "A"},
        {"a navigation that shows nothing is taken back", visit("A") + QStringList{"report mailto:x@y", "drop"},
            {"A"}, 0, {"A"}, "A", Prefix + "A", "A"},
        {"a download while back in the history keeps the forward entries",
            abc + QStringList{"back", "report B", "commit B", "report dl", "drop"}, {"A", "B", "C"}, 1,
            {"B", "C", "A"}, "B", Prefix + "B", "B"},
        {"a typed address that shows nothing leaves the box on the page", visit("A") + QStringList{"go T",
            "show", "report T", "drop"},
            {"A"}, 0, {"T", "A"}, "A", Prefix + "A", "A"},
        {"a typed mailto: goes to another program, the page stays", visit("A") + QStringList{"go mailto:x@y", "show",
            "other", "report L", "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        {"Esc while typing puts the page's address back", visit("A") + QStringList{"edit typed", "escape"}, {"A"}, 0,
            {"A"}, "A", Prefix + "A", "A"},
        {"a refused address leaves no promotion pending", visit("A") + QStringList{"go bad", "fail", "report L",
            "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        {"a dropped request leaves no promotion pending", visit("A") + QStringList{"go mailto:x@y", "drop",
            "report L", "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        {"what the person types is not overwritten", visit("A") + QStringList{"edit half-typ", "report L",
            "commit L"},
            {"A", "L"}, 1, {"A"}, "half-typ", Prefix + "L", "L"},
        {"once the box is left, pages show again", visit("A") + QStringList{"edit x", "leave", "report L",
            "commit L"},
            {"A", "L"}, 1, {"A"}, "L", Prefix + "L", "L"},
        {"a password in an address is never kept or shown", visit("http://u:secret@h.test/"),
            {"http://u@h.test/"}, 0, {"http://u@h.test/"}, "http://u@h.test/", Prefix + "http://u@h.test/",
            "http://u@h.test/"},
        {"a pending promotion goes to what is reported next", visit("A") + QStringList{"go T", "report O"},
            {"A", "O"}, 1, {"O", "A"}, "T", Prefix + "A", "A"},
        {"letter case makes no second entry", visit("http://a.test/") + visit("HTTP://A.TEST/"),
            {"http://a.test/"}, 0, {"http://a.test/"}, "http://a.test/", Prefix + "http://a.test/", "http://a.test/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NavigationCore core;
        for (const QString &event : c.events)
            apply(core, event);
        EXPECT_EQ(core.history().visited(), c.visited);
        EXPECT_EQ(core.history().visitIndex(), c.index);
        EXPECT_EQ(core.addressList().items(), c.list);
        EXPECT_EQ(core.boxText(), c.box);
        EXPECT_EQ(core.caption(), c.caption);
        EXPECT_EQ(core.statusText(), c.status);
        EXPECT_EQ(core.promoteAddress(), c.promote);
    }
}

TEST(NavigationCore, EnterOrLeavingTheBoxIsNoPickUntilTheEventLoopTurns)
{
    NavigationCore core;
    EXPECT_TRUE(core.isRealPick());
    core.editEndedByKey();
    EXPECT_FALSE(core.isRealPick());
    core.eventLoopTurned();
    EXPECT_TRUE(core.isRealPick());
    core.editEndedByKey();
    core.keyTyped();
    EXPECT_TRUE(core.isRealPick());
}

TEST(NavigationCore, TheBoxHoldsALongAddressWhole)
{
    // What Enter and Refresh load again is what the box holds: a long search
    // address must not come back cut.
    const QString address = QStringLiteral("http://127.0.0.1/search?q=") + QString(5000, QLatin1Char('a'));
    NavigationCore core;
    for (const QString &event : visit(address))
        apply(core, event);
    EXPECT_EQ(core.boxText(), address);
    EXPECT_EQ(core.history().visited(), QStringList{address});
    // Only what is drawn of it is cut.
    EXPECT_EQ(core.statusText().size(), DisplayText::MaxLength);
}

} // namespace
