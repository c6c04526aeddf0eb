/*
 * Tests start-up through Main. With the world's starter database, Main returns a visible main
 * window, opens DbConnection and logs the start; closing the window logs the close once. When the
 * data path from the registry is missing, is no database, or cannot be written, Main shows one
 * critical "DB Connection Error" box and returns null. It then leaves DbConnection null,
 * EventLogPath empty, and the file and its folder as they were. The fixture makes the trace folder
 * before each test, so the log is ready at start-up, and drops both globals after it.
 */
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/MDIMain.h"
#include "core/RegistryValues.h"
#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "core/modMain.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/MsgBox.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

using namespace quorl;

namespace {

class StartUpTest : public QuorlTest
{
protected:
    void SetUp() override
    {
        QuorlTest::SetUp();
        // Without this folder InitEventLog would turn the log off, and todaysLog would find
        // nothing.
        QDir().mkpath(driveC() + QStringLiteral("/Quorlc/traces"));
    }

    void TearDown() override
    {
        // Released here so that the next test does not start with a connection, or a log path,
        // left over from this one.
        DbConnection.reset();
        EventLogPath.clear();
        QuorlTest::TearDown();
    }

    void pointDataAt(const QString &path)
    {
        // Stores the path as Main reads it, under the program's key in HKEY_LOCAL_MACHINE.
        SetRegistryValue(HKEY_LOCAL_MACHINE, QString::fromUtf8(kProgramKey), QString::fromUtf8(kValueData), path);
    }

    QString todaysLog() const
    {
        // Names the fixture clock's day, 8 December 2026, on which Main starts.
        return text::readAnsiFile(driveC() + QStringLiteral("/Quorlc/traces/08122026/events.Log"));
    }

    void expectConnectionErrorAndEnd()
    {
        expectMessage(QStringLiteral("DB Connection Error"), ui::vbOK);
        // A failed start must return no window at all.
        EXPECT_EQ(Main(0), nullptr);
        ASSERT_FALSE(messages().isEmpty());
        const ui::MessageRequest &request = messages().last();
        EXPECT_EQ(request.prompt, QStringLiteral("DB Connection Error"));
        // Only an OK button and the critical icon, under the program's title, from the last box
        // shown.
        EXPECT_EQ(request.buttons, ui::vbCritical | ui::vbOKOnly);
        EXPECT_EQ(request.title, QStringLiteral("Quorl Duzuruz and Campsite Reservation by Tarvex"));
        EXPECT_EQ(DbConnection, nullptr);
        // After a failed start, neither the connection nor the event log stays half set up.
        EXPECT_TRUE(EventLogPath.isEmpty());
    }
};

TEST_F(StartUpTest, StartsOnTheStarterDatabaseAndLogsStartAndClose)
{
    std::unique_ptr<MDIMain> window = Main(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorl Duzuruz and Campsite Reservation by Tarvex"));
    ASSERT_NE(DbConnection, nullptr);
    EXPECT_TRUE(DbConnection->isOpen());
    // The clock stands at 10:47:00 when Main runs, so the start entry carries that time.
    EXPECT_EQ(todaysLog(), QStringLiteral("[08/12/2026 10:47:00]\r\n[Application started]\r\n\r\n"));

    setNow(QDateTime(QDate(2026, 12, 8), QTime(17, 5, 9)));
    window->close();
    // The close entry takes the time of the close, and its detail is the line of 32 dashes.
    EXPECT_EQ(todaysLog(), QStringLiteral("[08/12/2026 10:47:00]\r\n[Application started]\r\n\r\n"
                                          "[08/12/2026 17:05:09]\r\n[Application closed]\r\n"
                                          "--------------------------------\r\n\r\n"));
}

// The settings beside a folder others may write: whatever list lies there, another
// user may have written it, and it deletes nothing.
TEST_F(StartUpTest, ListInAFolderOthersMayWriteRemovesNothingAndTheStartSaysWhy)
{
    // The folder holding the settings file, beside which the start-up looks for leftovers.list.
    const QString settings = QFileInfo(registry::filePath()).absolutePath();
    struct stat database;
    ASSERT_EQ(::stat(QFile::encodeName(databasePath()).constData(), &database), 0);
    // One line, whose device and inode numbers and percent-encoded path all name the live
    // database, so honouring the list would delete it.
    writeFile(settings + QStringLiteral("/leftovers.list"),
              "77 " + QByteArray::number(quint64(database.st_dev)) + ' ' + QByteArray::number(quint64(database.st_ino))
                  + " 0 0 " + QFile::encodeName(databasePath()).toPercentEncoding("/") + '\n');
    // Making the folder writable by others is what must make the start ignore the list.
    QFile::setPermissions(settings, QFile::permissions(settings) | QFile::WriteOther);

    std::unique_ptr<MDIMain> window = Main(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QFile::exists(databasePath()));
    // The start entry's detail must say why the list was not used; the log is printed if it does
    // not.
    EXPECT_TRUE(todaysLog().contains(QStringLiteral("[Application started]\r\nThe list of temporary files")))
        << qPrintable(todaysLog());
}

TEST_F(StartUpTest, ExitAfterTheWindowBoxWritesTheCloseEventOnce)
{
    std::unique_ptr<MDIMain> window = Main(0);
    ASSERT_NE(window, nullptr);
    // The menu's Exit and the window's own close both lead to the close event, which must still be
    // written only once.
    window->mnuFileExit_Click();
    window->close();
    EXPECT_EQ(todaysLog().count(QStringLiteral("[Application closed]")), 1);
}

TEST_F(StartUpTest, MissingDatabaseEndsTheProgramWithoutCreatingTheFile)
{
    // A path whose folder does not exist either, so creating the file would take creating the
    // folder too.
    const QString missing = worldDir() + QStringLiteral("/nowhere/DB.mdb");
    pointDataAt(missing);
    expectConnectionErrorAndEnd();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(StartUpTest, DefaultPathIsTriedWhenTheRegistryHasNoKey)
{
    // With the file gone and no data setting in the registry, Main must try the default path and
    // fail, without creating an empty database there.
    QFile::remove(databasePath());
    expectConnectionErrorAndEnd();
    EXPECT_FALSE(QFileInfo::exists(databasePath()));
}

TEST_F(StartUpTest, FilesThatAreNoDatabaseEndTheProgram)
{
    const QString empty = worldDir() + QStringLiteral("/empty.mdb");
    // A file of zero bytes must not be taken for a new, empty database.
    QFile(empty).open(QIODevice::WriteOnly);
    pointDataAt(empty);
    expectConnectionErrorAndEnd();

    const QString notes = worldDir() + QStringLiteral("/notes.mdb");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("These are the harbour master's notes, not a database.\n");
    file.close();
    pointDataAt(notes);
    expectConnectionErrorAndEnd();
}

TEST_F(StartUpTest, WindowsStylePathInTheRegistryFindsTheFileWhateverTheCase)
{
    // Drive letter, backslashes and the wrong case throughout must still resolve to the world's
    // existing database file.
    pointDataAt(QStringLiteral("C:\\QUORLC\\Data\\db.MDB"));
    std::unique_ptr<MDIMain> window = Main(0);
    ASSERT_NE(window, nullptr);
    // Canonical paths are compared, so the test is not thrown off by how the path was spelled or
    // linked.
    EXPECT_EQ(QFileInfo(DbConnection->databasePath()).canonicalFilePath(),
              QFileInfo(databasePath()).canonicalFilePath());
    window->close();
}

// A file or folder that nobody may write, not even root (who passes over permissions
// but not over the immutable flag); put back at the end of the test.
class Unwritable {
public:
    // Root passes over permission bits, so for root only chattr +i makes the path unwritable; when
    // that fails, ok() stays false and the test skips.
    explicit Unwritable(const QString &path)
        : m_path(path)
    {
        if (::geteuid() == 0) {
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
            m_ok = m_immutable;
        } else {
            // Kept, so the destructor can put back exactly what was there.
            m_permissions = QFile::permissions(m_path);
            // A folder keeps its search bit, so the database inside can still be opened for
            // reading; only creating entries, such as the journal, is refused.
            m_ok = QFile::setPermissions(m_path, QFileInfo(m_path).isDir() ? QFile::ReadOwner | QFile::ExeOwner
                                                                           : QFile::ReadOwner);
        }
    }
    ~Unwritable()
    {
        // Undoes only what the constructor managed to do; a path it could not change is left
        // alone.
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else if (m_ok)
            QFile::setPermissions(m_path, m_permissions);
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_ok = false;
    bool m_immutable = false;
};

struct UnwritableCase {
    const char *name;
    // When false, the database file itself is made read-only.
    bool folder; // the folder is locked, so the journal beside the file cannot be made
};

void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartUpOnUnwritableDatabase : public StartUpTest, public ::testing::WithParamInterface<UnwritableCase> {
};

TEST_P(StartUpOnUnwritableDatabase, EndsTheProgramAsALockedFileDoes)
{
    const QString folder = worldDir() + QStringLiteral("/shared");
    const QString file = folder + QStringLiteral("/DB.mdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(databasePath(), file));
    pointDataAt(file);
    // The database's bytes are captured before the lock, to show afterwards that the failed start
    // changed nothing.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // The inner block ends before the read-back below, so the lock is lifted before the file
        // is read and checked.
        Unwritable locked(GetParam().folder ? folder : file);
        if (!locked.ok())
            GTEST_SKIP() << "this machine cannot make a file that may not be written";
        expectConnectionErrorAndEnd();
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // A journal left behind would mean the start tried to write before giving up.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
}

INSTANTIATE_TEST_SUITE_P(Locks, StartUpOnUnwritableDatabase,
                         ::testing::Values(UnwritableCase{"ReadOnlyFile", false},
                                           UnwritableCase{"FolderWithoutRoomForTheJournal", true}),
                         [](const ::testing::TestParamInfo<UnwritableCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
