/*
 * Tests the text helpers: conversion between QString and single-byte Windows-1252 text, CR LF line
 * ends, reading whole files or lines, appending, writing through AnsiFileWriter, and the regional
 * date, time and number formats. AnsiFileWriter is used in the order open, write, commit, and each
 * step reports success. Read and write failures come back as return values and an optional ok
 * flag.
 */
#include <QFile>

#include "platform/text/AnsiFileWriter.h"
#include "platform/text/Text.h"
#include "support/QuorlTest.h"

namespace quorl {
namespace {

TEST(Ansi, EveryByteRoundTripsAndTheHighPlacesAreWindows1252)
{
    // Holds all 256 byte values; fromAnsi then toAnsi must return them, so every byte, even ones
    // the code page leaves undefined, maps to a character that converts back.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(text::toAnsi(text::fromAnsi(all)), all);

    // The euro sign, ellipsis, trade mark and Y with diaeresis sit in the 0x80 to 0x9F band, where
    // Windows-1252 departs from Latin-1; the pound sign is the same in both.
    EXPECT_EQ(text::toAnsi(QStringLiteral("£5 €6 … ™ Ÿ")), QByteArray("\xA3" "5 \x80" "6 \x85 \x99 \x9F"));
    EXPECT_EQ(text::fromAnsi(QByteArray("\x80\x92\xA3")), QStringLiteral("€’£"));
}

TEST(Ansi, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // The L with stroke and the z with acute are outside the code page, but the o with acute is
    // byte 0xF3.
    EXPECT_EQ(text::toAnsi(QStringLiteral("Łódź")), QByteArray("?\xF3" "d?"));
    // The emoji takes two UTF-16 units but yields one "?", so conversion works per code point.
    EXPECT_EQ(text::toAnsi(QStringLiteral("a😀b")), QByteArray("a?b"));
}

class LineEnds : public ::testing::TestWithParam<std::pair<QString, QString>> {};

TEST_P(LineEnds, BecomeCarriageReturnLineFeed)
{
    EXPECT_EQ(text::crlf(GetParam().first), GetParam().second);
}

// A lone LF and a lone CR each become CR LF, an existing CR LF stays, and LF then CR counts as two
// line ends, not one reversed pair.
INSTANTIATE_TEST_SUITE_P(Mixes, LineEnds,
                         ::testing::Values(std::pair{QString("a\nb"), QString("a\r\nb")},
                                           std::pair{QString("a\r\nb\r\n"), QString("a\r\nb\r\n")},
                                           std::pair{QString("a\rb"), QString("a\r\nb")},
                                           std::pair{QString("\n\r\n\r"), QString("\r\n\r\n\r\n")},
                                           std::pair{QString("a\n\rb"), QString("a\r\n\r\nb")}));

class AnsiFiles : public QuorlTest {};

// The whole file written as the program writes the files the user names.
bool writeWhole(const QString &path, const QString &content)
{
    text::AnsiFileWriter file(path);
    // The && chain stops at the first failing step, so only an open, a write and a commit that all
    // succeed give true.
    return file.open() && file.write(content) && file.commit();
}

TEST_F(AnsiFiles, WrittenAndAppendedBytesAreAnsi)
{
    const QString path = worldDir() + "/out.txt";
    // The checked raw bytes are single bytes 0xA3 and 0x80, not UTF-8, for both the writer and the
    // append.
    ASSERT_TRUE(writeWhole(path, "£1\r\n"));
    ASSERT_TRUE(text::appendAnsiFile(path, "€2\r\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xA3" "1\r\n\x80" "2\r\n"));
    // Line reading decodes the same bytes and leaves out the line ends.
    EXPECT_EQ(text::readAnsiLines(path), (QStringList{"£1", "€2"}));

    // A shorter second write must cut the file, not overwrite only its start.
    ASSERT_TRUE(writeWhole(path, "new"));
    EXPECT_EQ(text::readAnsiFile(path), "new") << "a write replaces the whole file";
}

TEST_F(AnsiFiles, FailuresAreReportedNotSwallowed)
{
    const QString missingFolder = worldDir() + "/no/such/folder/out.txt";
    // Neither the writer nor the append creates missing folders.
    EXPECT_FALSE(writeWhole(missingFolder, "x"));
    EXPECT_FALSE(text::appendAnsiFile(missingFolder, "x"));
    // ok starts true, so the check shows that readAnsiFile sets it false.
    bool ok = true;
    EXPECT_EQ(text::readAnsiFile(missingFolder, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(text::readAnsiLines(missingFolder).isEmpty());
}

TEST_F(AnsiFiles, LinesSplitAtBothLineEndsWithoutATrailingEmptyLine)
{
    const QString path = worldDir() + "/lines.txt";
    // CR LF and LF both split, and a last line without an end still counts.
    ASSERT_TRUE(writeWhole(path, "a\r\nb\nc"));
    EXPECT_EQ(text::readAnsiLines(path), (QStringList{"a", "b", "c"}));
    // Two line ends give two empty lines, not a third empty one after the last end.
    ASSERT_TRUE(writeWhole(path, "\r\n\r\n"));
    EXPECT_EQ(text::readAnsiLines(path), (QStringList{"", ""}));
    // An empty file gives no lines at all.
    ASSERT_TRUE(writeWhole(path, ""));
    EXPECT_TRUE(text::readAnsiLines(path).isEmpty());
}

// Dates come out day/month/year with 24-hour times. A midnight time leaves the time out, and one
// second past midnight brings it back. A date at the zero of the scale leaves the date out, and an
// invalid QDateTime gives an empty string.
TEST(RegionalForms, GeneralDateLeavesOutMidnight)
{
    EXPECT_EQ(text::formatGeneralDate(QDateTime(QDate(2026, 12, 8), QTime(9, 5, 7))), "08/12/2026 09:05:07");
    EXPECT_EQ(text::formatGeneralDate(QDateTime(QDate(2026, 12, 8), QTime(0, 0))), "08/12/2026");
    EXPECT_EQ(text::formatGeneralDate(QDateTime(QDate(2026, 12, 8), QTime(0, 0, 1))), "08/12/2026 00:00:01");
    EXPECT_EQ(text::formatGeneralDate(QDateTime(QDate(1899, 12, 30), QTime(14, 0))), "14:00:00");
    EXPECT_EQ(text::formatGeneralDate(QDateTime()), "");
    EXPECT_EQ(text::formatLongTime(QTime(23, 59, 59)), "23:59:59");
}

struct NumberCase {
    const char *pattern;
    double value;
    const char *expected;
};

// Labels each case by its value and pattern, so failure output shows which format broke.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.value << " as \"" << c.pattern << '"';
}

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FollowsThePattern)
{
    EXPECT_EQ(text::formatNumber(GetParam().value, QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().expected));
}

// A currency sign in the pattern stays as a prefix, with the minus sign before it. "#,##0" groups
// thousands and "##0" does not. Rounding goes half away from zero on the decimal as written, so
// 2.675 and 1.005 round up although their doubles lie just below. A tiny negative that rounds to
// zero prints without a minus, and 1e16 prints in full.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberFormat,
    ::testing::Values(NumberCase{"£##0.00", 5, "£5.00"}, NumberCase{"£##0.00", 1234.5, "£1234.50"},
                      NumberCase{"##0.00", 0, "0.00"}, NumberCase{"£##0.00", 0.5, "£0.50"},
                      NumberCase{"#,##0.00", 1234567.891, "1,234,567.89"}, NumberCase{"#,##0.00", 100, "100.00"},
                      NumberCase{"£#,##0.00", -1234.5, "-£1,234.50"}, NumberCase{"£##0.00", -5, "-£5.00"},
                      NumberCase{"0.00", 2.675, "2.68"}, NumberCase{"0.00", 1.005, "1.01"},
                      NumberCase{"0.00", -2.675, "-2.68"}, NumberCase{"0.00", 9.995, "10.00"},
                      NumberCase{"#,##0.00", 999.995, "1,000.00"}, NumberCase{"0.00", 0.1 + 0.2, "0.30"},
                      NumberCase{"0.00", -0.004, "0.00"}, NumberCase{"0.00", 1e-20, "0.00"},
                      NumberCase{"0", 2.5, "3"}, NumberCase{"0", -2.5, "-3"}, NumberCase{"0", 0.4, "0"},
                      NumberCase{"0", 1e16, "10000000000000000"}, NumberCase{"0.00", 17.5 * 1.2, "21.00"}));

} // namespace
} // namespace quorl
