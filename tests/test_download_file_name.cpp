#include "common/DisplayText.h"
#include "downloads/DownloadFileName.h"

#include "TestUtil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct NameCase {
    const char *what;
    QString proposed;
    QString saved;
};

QString Repeated(const QString &text, int times)
{
    return text.repeated(times);
}

class DownloadFileNameTable : public testing::TestWithParam<NameCase> { };

TEST_P(DownloadFileNameTable, CleansTheProposedName)
{
    EXPECT_EQ(DownloadFileName::cleaned(GetParam().proposed), GetParam().saved) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Names, DownloadFileNameTable,
    testing::Values(NameCase{"plain", u"report 2024.pdf"_s, u"report 2024.pdf"_s},
        NameCase{"right-to-left override", u"invoice\u202Egnp.desktop"_s, u"invoicegnp.desktop"_s},
        NameCase{"embeddings, isolates and marks",
            u"a\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061Cb.txt"_s, u"ab.txt"_s},
        NameCase{"zero-width and other invisible characters",
            u"pay\u200Bm\u200Ce\u200Dn\u2060t\uFEFF\u00AD\u3164\u034F.pdf"_s, u"payment.pdf"_s},
        NameCase{"control characters", u"a\u0001\u001B[31mb\u007F\u0085.txt"_s, u"a[31mb.txt"_s},
        NameCase{"line breaks and tabs become one space", u"a\t\n\r\u2028b.txt"_s, u"a b.txt"_s},
        NameCase{"other blanks become one space", u"a   \u00A0\u3000\u2003b.txt"_s, u"a b.txt"_s},
        NameCase{"a path keeps its last part", u"../../etc/passwd"_s, u"passwd"_s},
        NameCase{"backslash paths too", u"..\\..\\home\\x\\.bashrc"_s, u"bashrc"_s},
        NameCase{"a trailing separator", u"folder/"_s, u"folder"_s},
        NameCase{"leading dots would hide the file", u"...profile"_s, u"profile"_s},
        NameCase{"a dot behind an invisible character", u"\u200B.hidden"_s, u"hidden"_s},
        NameCase{"blank and dot edges", u" . notes.txt . "_s, u"notes.txt"_s},
        NameCase{"dot dot", u".."_s, u"download"_s}, NameCase{"empty", QString(), u"download"_s},
        NameCase{"nothing visible", u"\u202E\u200B \u3000"_s, u"download"_s},
        NameCase{"only separators", u"/\\/"_s, u"download"_s},
        NameCase{"a lone surrogate shows as the replacement character", QString(QChar(0xD800)) + u"x.txt"_s,
            u"\uFFFDx.txt"_s},
        NameCase{"letters of any script stay", u"отчёт 報告 تقرير.pdf"_s, u"отчёт 報告 تقرير.pdf"_s}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::to_string(info.index); });

struct LongCase {
    const char *what;
    QString proposed;
    QString extension;
};

TEST(DownloadFileName, LongNamesAreShortenedInTheMiddleKeepingTheExtension)
{
    const LongCase cases[] = {
        {"ASCII", Repeated(u"a"_s, 400) + u"Z.desktop"_s, u"Z.desktop"_s},
        {"two-byte letters", Repeated(u"é"_s, 300) + u".pdf"_s, u".pdf"_s},
        {"characters outside the BMP", Repeated(u"\U0001F600"_s, 150) + u".sh"_s, u"\U0001F600.sh"_s},
        {"a spoofed extension far from the end",
            u"photo.jpg"_s + Repeated(u" "_s, 1) + Repeated(u"x"_s, 300) + u".exe"_s, u"x.exe"_s},
        {"a very long extension", u"a."_s + Repeated(u"b"_s, 400), Repeated(u"b"_s, 60)},
    };
    for (const LongCase &c : cases) {
        const QString saved = DownloadFileName::cleaned(c.proposed);
        EXPECT_LE(saved.toUtf8().size(), DownloadFileName::MaxBytes) << c.what;
        EXPECT_GT(saved.toUtf8().size(), DownloadFileName::MaxBytes - 8) << c.what;
        EXPECT_TRUE(saved.endsWith(c.extension)) << c.what << ": " << saved.toStdString();
        EXPECT_EQ(saved.left(2), c.proposed.left(2)) << c.what;
        EXPECT_TRUE(saved.contains(QChar(u'\u2026'))) << c.what;
        EXPECT_TRUE(saved.isValidUtf16()) << c.what;
    }
}

// Everything the address bar treats as deceptive is gone from a saved name
// (blanks become a plain space), wherever it stands in the name.
TEST(DownloadFileName, NoDeceptiveCharacterSurvives)
{
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (!DisplayText::isDeceptive(c) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        const QString saved = DownloadFileName::cleaned(character + u"a"_s + character + u"b.txt"_s + character);
        ASSERT_TRUE(saved == u"ab.txt"_s || saved == u"a b.txt"_s)
            << "U+" << QString::number(uint(c), 16).toStdString() << " gave " << saved.toStdString();
    }
}

TEST(DownloadFileName, PathStaysInItsFolder)
{
    const QString folder = u"/home/person/Downloads"_s;
    for (const QString &name : {u"../../.ssh/authorized_keys"_s, u".."_s, u"/"_s, u"a/../../b"_s, u"..\\..\\x"_s,
             u"\u202E../x"_s, u":x"_s, QString()}) {
        const QFileInfo path(DownloadFileName::pathIn(folder, name));
        EXPECT_EQ(path.absolutePath(), folder) << name.toStdString();
        EXPECT_FALSE(path.fileName().startsWith(QLatin1Char('.'))) << name.toStdString();
    }
    EXPECT_EQ(DownloadFileName::pathIn(folder, u"a/../../b"_s), folder + u"/b"_s);
    // QDir would take this for a path of Qt's resources.
    EXPECT_EQ(DownloadFileName::pathIn(folder, u":x"_s), folder + u"/:x"_s);
    EXPECT_EQ(DownloadFileName::pathIn(u"/"_s, u"x"_s), u"/x"_s);
}

} // namespace
