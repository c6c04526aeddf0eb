/*
 * Tests the event log, which keeps one folder per day. InitEventLog takes the "traces" setting, or
 * the world's C:\Quorlc\traces when there is none, and fixes EventLogPath to
 * traces/<ddMMyyyy>/events.Log for the day it runs. WriteEventLog then appends entries there in
 * the ANSI code page: a bracketed time, a bracketed event name, one line per detail and a blank
 * line, each line ended by CRLF. A write before InitEventLog, or with an empty setting, does
 * nothing. An entry that cannot be written goes to the message log as an error line, with no box
 * shown. DeleteOldTraces asks once and, on Yes, removes day folders dated before midnight seven
 * days back, leaving alone names that are no real date and the folder in use.
 */
#include <unistd.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/RegistryValues.h"
#include "core/modEventLog.h"
#include "core/modMessageLog.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/MsgBox.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

// Thirty-two dashes: the detail the close event carries, marking the end of a session in the day's
// log.
const QString kDashes(32, QLatin1Char('-'));

class EventLogTest : public QuorlTest {
protected:
    void SetUp() override
    {
        QuorlTest::SetUp();
        // Both globals are emptied before each test so that a log readied, or names set, by an
        // earlier test cannot carry over.
        EventLogPath.clear();
        for (QString &name : EventNames)
            name.clear();
    }

    void TearDown() override
    {
        // Leaves the log not ready, so a later test must call InitEventLog itself before its
        // entries are written.
        EventLogPath.clear();
        QuorlTest::TearDown();
    }

    // The folder InitEventLog uses when the registry has no "traces" setting; tests that need it
    // must create it first with makeTraceFolder.
    QString traces() const { return driveC() + QStringLiteral("/Quorlc/traces"); }

    void makeTraceFolder() const { ASSERT_TRUE(QDir().mkpath(traces())); }

    // Defaults to the fixture clock's day, 8 December 2026. A missing file gives an empty array,
    // so a comparison fails instead of the test stopping.
    QByteArray dayLog(const QString &day = QStringLiteral("08122026")) const
    {
        QFile file(traces() + QLatin1Char('/') + day + QStringLiteral("/events.Log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each folder gets a one-line events.Log, so a clean-up must remove a folder's contents before
    // it can remove the folder.
    void makeDayFolders(const QStringList &names) const
    {
        for (const QString &name : names) {
            ASSERT_TRUE(QDir().mkpath(traces() + QLatin1Char('/') + name));
            QFile log(traces() + QLatin1Char('/') + name + QStringLiteral("/events.Log"));
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            log.write("[01/12/2026 09:00:00]\r\n");
        }
    }

    QStringList remainingFolders() const
    {
        // Sorted, so comparisons do not depend on the order in which the file system lists
        // entries.
        QStringList names = QDir(traces()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(EventLogTest, EntriesReadBackByteForByte)
{
    makeTraceFolder();
    InitEventLog();
    // An empty detail writes no detail line, but the entry still ends with its blank line.
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(10, 47, 0)), evApplicationStarted, QString());
    // The pound sign must be stored as the single Latin-1 byte A3, not as two UTF-8 bytes.
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(11, 5, 9)), evCustomersExported,
                  QStringLiteral("Filename: Prices £.csv"));
    // At exactly midnight the time is left out: the entry opens with "[08/12/2026]" alone.
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(0, 0, 0)), evApplicationClosed, kDashes);

    // Three entries in order, with no header or separator between them beyond each entry's own
    // trailing blank line.
    const QByteArray expected = QByteArray("[08/12/2026 10:47:00]\r\n[Application started]\r\n\r\n")
        + "[08/12/2026 11:05:09]\r\n[Customers exported]\r\nFilename: Prices \xA3.csv\r\n\r\n"
        + "[08/12/2026]\r\n[Application closed]\r\n" + kDashes.toLatin1() + "\r\n\r\n";
    EXPECT_EQ(dayLog(), expected);
}

TEST_F(EventLogTest, EventLineFollowsTheCode)
{
    makeTraceFolder();
    InitEventLog();
    const QDateTime when(QDate(2026, 12, 8), QTime(12, 0, 0));
    WriteEventLog(when, evRegionalSettingsModified, QString());
    // Code 27 is a known slot with no name, so it writes an empty "[]" line. Code 31 and -1 lie
    // outside the table and write no event line at all, only their details.
    WriteEventLog(when, 27, QStringLiteral("spare slot"));
    WriteEventLog(when, 31, QStringLiteral("no such code"));
    WriteEventLog(when, -1, QString());
    // A list of details is written as one line per element, in order.
    WriteEventLog(when, evBookingCancelled, QStringList{QStringLiteral("Booking 7"), QStringLiteral("Berth A1")});

    const QByteArray expected = QByteArray("[08/12/2026 12:00:00]\r\n[Regional settings modified]\r\n\r\n")
        + "[08/12/2026 12:00:00]\r\n[]\r\nspare slot\r\n\r\n"
        + "[08/12/2026 12:00:00]\r\nno such code\r\n\r\n"
        + "[08/12/2026 12:00:00]\r\n\r\n"
        + "[08/12/2026 12:00:00]\r\n[Booking cancelled]\r\nBooking 7\r\nBerth A1\r\n\r\n";
    EXPECT_EQ(dayLog(), expected);
}

TEST_F(EventLogTest, SecondStartOfTheDayAppendsToTheSameFile)
{
    makeTraceFolder();
    InitEventLog();
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(8, 0, 0)), evApplicationStarted, QString());
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(9, 0, 0)), evApplicationClosed, kDashes);

    // Clearing the path stands for a second start of the program on the same day; InitEventLog
    // must then append rather than truncate, and must make no second day folder.
    EventLogPath.clear();
    InitEventLog();
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(10, 0, 0)), evApplicationStarted, QString());

    EXPECT_TRUE(dayLog().endsWith(kDashes.toLatin1() + "\r\n\r\n[08/12/2026 10:00:00]\r\n[Application started]\r\n\r\n"));
    EXPECT_EQ(QDir(traces()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("08122026")});
}

TEST_F(EventLogTest, DayFolderIsMadeButNeverTheTraceFolder)
{
    // With no trace folder present, InitEventLog and the write create nothing: the day folder is
    // made only inside an existing trace folder.
    InitEventLog();
    WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(10, 47, 0)), evApplicationStarted, QString());
    EXPECT_FALSE(QFileInfo::exists(traces()));
    // Only the world's "data" folder may stand under Quorlc afterwards.
    EXPECT_EQ(QDir(driveC() + QStringLiteral("/Quorlc")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("data")});
}

TEST_F(EventLogTest, WritingBeforeTheLogIsReadyWritesNothing)
{
    makeTraceFolder();
    // Without InitEventLog, EventLogPath is empty and the write must neither throw nor create any
    // day folder.
    EXPECT_NO_THROW(WriteEventLog(QDateTime(QDate(2026, 12, 8), QTime(10, 47, 0)), evApplicationClosed, kDashes));
    EXPECT_TRUE(remainingFolders().isEmpty());
}

TEST_F(EventLogTest, TraceFolderSettingIsFollowedWhateverItsCase)
{
    // The folder on disk is spelled TRACES while the setting says Traces, so the Windows-style
    // path must be matched to the existing folder without regard to case, trailing backslash
    // included.
    ASSERT_TRUE(QDir().mkpath(driveC() + QStringLiteral("/Quorlc/TRACES")));
    SetRegistryValue(HKEY_LOCAL_MACHINE, QString::fromUtf8(kProgramKey), QString::fromUtf8(kValueTraces),
                     QStringLiteral("C:\\Quorlc\\Traces\\"));
    // The day folder is named from the clock when InitEventLog runs, so this sets the clock to 3
    // January 2027 first and expects 03012027.
    setNow(QDateTime(QDate(2027, 1, 3), QTime(6, 30, 0)));

    InitEventLog();
    WriteEventLog(ui::Now(), evBerthAdded, QStringLiteral("Name: 'A1'"));

    QFile log(driveC() + QStringLiteral("/Quorlc/TRACES/03012027/events.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("[03/01/2027 06:30:00]\r\n[Berth added]\r\nName: 'A1'\r\n\r\n"));
}

TEST_F(EventLogTest, EmptyTraceSettingTurnsTheLogOff)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, QString::fromUtf8(kProgramKey), QString::fromUtf8(kValueTraces), QString());
    InitEventLog();
    // An empty setting turns the log off: no path is set, and a later write is silently skipped.
    EXPECT_TRUE(EventLogPath.isEmpty());
    EXPECT_NO_THROW(WriteEventLog(ui::Now(), evApplicationStarted, QString()));
}

// An entry the log cannot take is not shown to the user, but it leaves a line in the
// message log. Each world below fails for root too, who may write into read-only folders.
struct UnwritableCase {
    const char *name;
    // Windows-style path stored in the registry before InitEventLog runs.
    const char *traces; // the "traces" setting
    // Builds the obstacle under the world's drive C before the setting is read.
    void (*prepare)(const QString &driveC);
};

// Lets gtest show a failing case by its name instead of a dump of its bytes.
void PrintTo(const UnwritableCase &c, std::ostream *out)
{
    *out << c.name;
}

class EventLogUnwritable : public EventLogTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(EventLogUnwritable, EachLostEntryLeavesAnErrorLineInTheMessageLog)
{
    // The obstacle is put in place before the setting and before InitEventLog, so the path is
    // already blocked when the log is readied.
    GetParam().prepare(driveC());
    SetRegistryValue(HKEY_LOCAL_MACHINE, QString::fromUtf8(kProgramKey), QString::fromUtf8(kValueTraces),
                     QString::fromLatin1(GetParam().traces));
    InitEventLog();
    EXPECT_NO_THROW(WriteEventLog(ui::Now(), evBerthAdded, QStringLiteral("Name: 'A1'")));
    EXPECT_NO_THROW(WriteEventLog(ui::Now(), evApplicationClosed, kDashes));

    const QStringList lines = text::readAnsiLines(messageLogPath());
    // Exactly one message-log line per lost entry; on failure the lines are printed to help the
    // diagnosis.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    // Only the first line's source tag is checked; each of the two lines is checked for the name
    // of its own event.
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral(" (ERR): modEventLog.WriteEventLog: ")));
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Berth added")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Application closed")));
}

// Four ways to block the path: the folder is missing, a path component is the database file,
// "traces" is a plain file, or "events.Log" is a folder.
INSTANTIATE_TEST_SUITE_P(
    Worlds, EventLogUnwritable,
    ::testing::Values(
        UnwritableCase{"TraceFolderMissing", "C:\\Quorlc\\traces\\", [](const QString &) {}},
        UnwritableCase{"TraceFolderUnderAFile", "C:\\Quorlc\\data\\DB.mdb\\traces\\", [](const QString &) {}},
        UnwritableCase{"TraceFolderIsAFile", "C:\\Quorlc\\traces\\",
                       [](const QString &drive) { ASSERT_TRUE(writeAnsiText(drive + "/Quorlc/traces", "x")); }},
        UnwritableCase{"EventsLogIsAFolder", "C:\\Quorlc\\traces\\",
                       [](const QString &drive) { ASSERT_TRUE(QDir().mkpath(drive + "/Quorlc/traces/08122026/events.Log")); }}),
    [](const ::testing::TestParamInfo<UnwritableCase> &info) { return std::string(info.param.name); });

// Text nobody typed in a one-line box (a name stored by another program, a file name
// from the file dialog, SQLite's error text about a crafted archive) reaches both
// logs; only the program may start an entry or a line.
struct ForgingValue {
    const char *name;
    // Raw text handed to both logs.
    QString value;
    // What both logs must hold instead: every control or line-break character turned into one
    // space.
    QString written;
};

void PrintTo(const ForgingValue &c, std::ostream *out)
{
    *out << c.name;
}

class LogValueOnOneLine : public EventLogTest, public ::testing::WithParamInterface<ForgingValue> {};

TEST_P(LogValueOnOneLine, ReadsBackAsOneEntryOfOneLine)
{
    makeTraceFolder();
    InitEventLog();
    const QDateTime when(QDate(2026, 12, 8), QTime(10, 47, 0));
    // The same value goes into a single-detail entry and into the first line of a two-detail
    // entry, so no element of a list may break its own line.
    WriteEventLog(when, evCustomerDeleted, QStringLiteral("Name: ") + GetParam().value);
    WriteEventLog(when, evBookingAdded, QStringList{QStringLiteral("From: ") + GetParam().value, QStringLiteral("Berth(s): A1")});
    // The message log must make the same substitution as the event log.
    logError(QStringLiteral("modSpas.SpasavanjeExecute"), GetParam().value);

    // Read back through the ANSI code page, so the pound sign in the plain-text case compares as
    // one character.
    const QString entries = text::fromAnsi(dayLog());
    const QString expected = QStringLiteral("[08/12/2026 10:47:00]\r\n[Customer deleted]\r\nName: %1\r\n\r\n"
                                            "[08/12/2026 10:47:00]\r\n[Booking added]\r\nFrom: %1\r\nBerth(s): A1\r\n\r\n")
                                 .arg(GetParam().written);
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(text::readAnsiLines(messageLogPath()),
              QStringList{QStringLiteral("08/12/2026 10:47:00 (ERR): modSpas.SpasavanjeExecute: ") + GetParam().written});
}

INSTANTIATE_TEST_SUITE_P(
    Values, LogValueOnOneLine,
    ::testing::Values(
        ForgingValue{"CrLfForgingAnEntry", QStringLiteral("Smith\r\n\r\n[08/12/2026 10:47:00]\r\n[Customer deleted]"),
                     QStringLiteral("Smith    [08/12/2026 10:47:00]  [Customer deleted]")},
        ForgingValue{"LoneLineFeedAndCarriageReturn", QStringLiteral("a\nb\rc"), QStringLiteral("a b c")},
        ForgingValue{"TabNulAndEscape", QStringLiteral(u"a\tb\u0000c\u001b"), QStringLiteral("a b c ")},
        ForgingValue{"UnicodeLineBreaks", QStringLiteral(u"a\u0085b\u2028c\u2029d"), QStringLiteral("a b c d")},
        ForgingValue{"PlainTextStaysAsItIs", QStringLiteral(u"O'Brien & Sons \u00a3"),
                     QStringLiteral(u"O'Brien & Sons \u00a3")}),
    [](const ::testing::TestParamInfo<ForgingValue> &info) { return std::string(info.param.name); });

// Today is 8 December 2026: the limit is midnight of 1 December.
TEST_F(EventLogTest, OldTracesGoOnYesOnlyRealDatesBeforeTheLimit)
{
    // Against the limit of midnight, 1 December 2026, only 30112026 and 15062025 are real dates
    // before it. 01122026 lies on the limit and stays. 32012020 and 00002020 are not valid dates,
    // 1234567 has seven digits, and 0101202x and backup are not numbers, so all of these stay as
    // well.
    makeDayFolders({QStringLiteral("08122026"), QStringLiteral("02122026"), QStringLiteral("01122026"),
                    QStringLiteral("30112026"), QStringLiteral("15062025"), QStringLiteral("backup"),
                    QStringLiteral("32012020"), QStringLiteral("00002020"), QStringLiteral("1234567"),
                    QStringLiteral("0101202x")});
    expectMessage(QStringLiteral("Do you want to delete traces older than 7 days?"), ui::vbYes);

    DeleteOldTraces();

    // Exactly one question, titled "End of workday", with Yes and No buttons.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().title, QStringLiteral("End of workday"));
    EXPECT_EQ(messages().first().buttons, int(ui::vbYesNo));
    EXPECT_EQ(remainingFolders(),
              (QStringList{QStringLiteral("00002020"), QStringLiteral("0101202x"), QStringLiteral("01122026"),
                           QStringLiteral("02122026"), QStringLiteral("08122026"), QStringLiteral("1234567"),
                           QStringLiteral("32012020"), QStringLiteral("backup")}));
}

TEST_F(EventLogTest, AnsweringNoKeepsEveryFolder)
{
    // Even a folder years old stays when the answer is No.
    makeDayFolders({QStringLiteral("08122026"), QStringLiteral("30112026"), QStringLiteral("01012020")});
    expectMessage(QStringLiteral("older than 7 days"), ui::vbNo);
    DeleteOldTraces();
    EXPECT_EQ(remainingFolders().size(), 3);
}

TEST_F(EventLogTest, LimitFollowsTheClock)
{
    makeDayFolders({QStringLiteral("31122026"), QStringLiteral("01012027")});
    // One second before midnight on 8 January 2027, the limit is still midnight of 1 January 2027,
    // so 31122026 goes and 01012027 stays: the time of day does not move the limit.
    setNow(QDateTime(QDate(2027, 1, 8), QTime(23, 59, 59)));
    expectMessage(QStringLiteral("older than 7 days"), ui::vbYes);
    DeleteOldTraces();
    EXPECT_EQ(remainingFolders(), QStringList{QStringLiteral("01012027")});
}

// A program left running for days keeps writing to its start day's log, which was
// in use, and so never deleted, when the clean-up ran.
TEST_F(EventLogTest, LogOfTheRunningProgramStaysThroughTheCleanUp)
{
    makeTraceFolder();
    makeDayFolders({QStringLiteral("30112026")});
    // The program starts on 1 December, so EventLogPath is fixed to 01122026.
    setNow(QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0)));
    InitEventLog();
    WriteEventLog(ui::Now(), evApplicationStarted, QString());

    // On 9 December the limit is midnight of 2 December, which would sweep away 01122026, but that
    // folder holds the open log and must stay. 30112026 goes.
    setNow(QDateTime(QDate(2026, 12, 9), QTime(17, 30, 0)));
    expectMessage(QStringLiteral("older than 7 days"), ui::vbYes);
    DeleteOldTraces();
    EXPECT_EQ(remainingFolders(), QStringList{QStringLiteral("01122026")});

    // The entry still lands in the start day's file, stamped with the time of the write, not of
    // the start.
    WriteEventLog(ui::Now(), evCustomerAdded, QStringLiteral("Name: 'Hull'"));
    EXPECT_EQ(dayLog(QStringLiteral("01122026")),
              QByteArray("[01/12/2026 08:00:00]\r\n[Application started]\r\n\r\n"
                         "[09/12/2026 17:30:00]\r\n[Customer added]\r\nName: 'Hull'\r\n\r\n"));
}

TEST_F(EventLogTest, ReadOnlyFilesInAnOldFolderAreDeleted)
{
    makeDayFolders({QStringLiteral("01112026")});
    const QString log = traces() + QStringLiteral("/01112026/events.Log");
    // Deleting a file depends on the folder's write permission, not the file's own, so an
    // owner-read-only events.Log must not stop the folder from going.
    ASSERT_TRUE(QFile::setPermissions(log, QFile::ReadOwner));
    // Returns how many day folders were removed: here one.
    EXPECT_EQ(deleteTraceFoldersBefore(traces(), QDate(2026, 12, 1)), 1);
    EXPECT_TRUE(remainingFolders().isEmpty());
}

// Makes a file that cannot be removed, and undoes it at the end of the test.
class UndeletableFile {
public:
    // Leaves ok() false when the file cannot be made, so the test skips instead of failing on its
    // own setup.
    explicit UndeletableFile(const QString &folder)
        : m_folder(folder)
        , m_file(folder + QStringLiteral("/in use.txt"))
    {
        QFile file(m_file);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.close();
        // Root ignores folder permissions, so root makes the file immutable with chattr instead;
        // this succeeds only where chattr exists and the file system supports the flag.
        if (::geteuid() == 0) {
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_file}) == 0;
            m_ok = m_immutable;
        } else {
            // Without write permission on its folder, the file's name cannot be removed.
            m_ok = QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }

    ~UndeletableFile()
    {
        // The immutable flag must come off first, or the world's folder could not be removed after
        // the test.
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
        // Restores owner read, write and search on the folder in either case, so the folder can be
        // emptied.
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool ok() const { return m_ok; }

private:
    QString m_folder;
    QString m_file;
    bool m_ok = false;
    bool m_immutable = false;
};

TEST_F(EventLogTest, FolderThatCannotGoIsPassedOverAndTheOthersStillGo)
{
    makeDayFolders({QStringLiteral("01012026"), QStringLiteral("02012026"), QStringLiteral("08122026")});
    ASSERT_TRUE(QDir().mkpath(traces() + QStringLiteral("/01012026/locked")));
    // The locked file sits two levels down, so 01012026 can be emptied only in part and must then
    // be passed over.
    UndeletableFile locked(traces() + QStringLiteral("/01012026/locked"));
    if (!locked.ok())
        GTEST_SKIP() << "this machine cannot make an undeletable file";

    expectMessage(QStringLiteral("older than 7 days"), ui::vbYes);
    EXPECT_NO_THROW(DeleteOldTraces());
    // 02012026, older than the limit, is still removed, and today's 08122026 is kept as usual.
    EXPECT_EQ(remainingFolders(), (QStringList{QStringLiteral("01012026"), QStringLiteral("08122026")}));
}

} // namespace
} // namespace quorl
