/*
 * Checks by a table of endings when ErrorBoxText adds a full stop.
 */
#include "common/ErrorText.h"

#include <gtest/gtest.h>

TEST(ErrorBoxText, FullStopOnlyAfterCharactersSortingAfterFullStop)
{
    // '-' (0x2D) sorts just before '.' (0x2E) and stays bare; '/' (0x2F) gains one.
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"Bad", "Bad."},
        {"Bad.", "Bad."},
        {"Bad!", "Bad!"},
        {"Bad)", "Bad)"},
        {"Bad ", "Bad "},
        {"", ""},
        {"Error 42", "Error 42."},
        {"path/", "path/."},
        {"Bad-", "Bad-"},
        {"Fehler ü", "Fehler ü."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}
