/*
 * Checks how Windows-style paths map onto local folders. resolve matches each component against
 * what exists, whatever its case, and prefers an exact spelling; it folds dots and repeated
 * separators without leaving the drive root, and keeps the given spelling for components that do
 * not exist yet. resolveForOpen maps only the drive and the letter case, and it passes local paths
 * through unchanged. Drive roots follow their variables at each call, resolveFromCurrentFolder
 * starts plain relative paths at the current folder, and joinWindows joins two parts with one
 * separator.
 */
#include <QDir>
#include <QFile>

#include "platform/paths/Paths.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

class PathsTest : public QuorlTest {};

TEST_F(PathsTest, BothSpellingsOfTheDatabaseNameOneFile)
{
    ASSERT_TRUE(QFile::exists(databasePath()));
    EXPECT_EQ(databasePath(), driveC() + "/Quorlc/data/DB.mdb");
    EXPECT_EQ(paths::resolve("C:\\Quorlc\\Data\\db.mdb"), databasePath());
    EXPECT_EQ(paths::resolve("c:/QUORLC/DATA/DB.MDB"), databasePath());
}

// With no Traces folder, the tail keeps the spelling asked for. Once "traces" exists it takes that
// folder's spelling, while the parts after it still keep theirs.
TEST_F(PathsTest, NewComponentsKeepTheirCaseAfterTheExistingOnes)
{
    EXPECT_EQ(paths::resolve("C:\\QUORLC\\Traces\\08122026\\events.Log"),
              driveC() + "/Quorlc/Traces/08122026/events.Log");
    ASSERT_TRUE(QDir().mkpath(driveC() + "/Quorlc/traces"));
    EXPECT_EQ(paths::resolve("C:\\QUORLC\\Traces\\08122026\\events.Log"),
              driveC() + "/Quorlc/traces/08122026/events.Log");
}

// Two files differ only by case, and each exact name resolves to itself, not to whichever
// case-insensitive match is found first.
TEST_F(PathsTest, ExactSpellingWinsWhereCaseAloneTellsEntriesApart)
{
    ASSERT_TRUE(writeAnsiText(programDir() + "/Tip.txt", "a"));
    ASSERT_TRUE(writeAnsiText(programDir() + "/tip.txt", "b"));
    EXPECT_EQ(paths::resolve(programDir() + "\\tip.txt"), programDir() + "/tip.txt");
    EXPECT_EQ(paths::resolve(programDir() + "\\Tip.txt"), programDir() + "/Tip.txt");
}

struct Spelling {
    const char *windows;
    const char *underDriveC; // "" for the drive root itself
};

void PrintTo(const Spelling &s, std::ostream *os)
{
    *os << '"' << s.windows << '"';
}

class PathsFolding : public PathsTest, public ::testing::WithParamInterface<Spelling> {};

TEST_P(PathsFolding, FoldsDotsAndSeparatorsWithinTheDrive)
{
    const QString expected = driveC() + QString::fromUtf8(GetParam().underDriveC);
    EXPECT_EQ(paths::resolve(QString::fromUtf8(GetParam().windows)), expected);
}

// "c:\..\..\Quorlc" stays inside the drive, because ".." at the root goes nowhere. A doubled
// separator collapses, a trailing one is kept, a path without a letter lands on drive C, and "c:"
// alone gives driveC() with no slash.
INSTANTIATE_TEST_SUITE_P(Spellings, PathsFolding,
                         ::testing::Values(Spelling{"c:\\Quorlc\\data\\..\\data\\.\\DB.mdb", "/Quorlc/data/DB.mdb"},
                                           Spelling{"c:\\..\\..\\Quorlc", "/Quorlc"},
                                           Spelling{"c:\\Quorlc\\\\data\\", "/Quorlc/data/"},
                                           Spelling{"c:\\Quorlc\\traces\\", "/Quorlc/traces/"},
                                           Spelling{"\\Quorlc", "/Quorlc"},
                                           Spelling{"c:\\", "/"},
                                           Spelling{"c:", ""}));

class PathsForOpen : public PathsTest, public ::testing::WithParamInterface<Spelling> {};

// The kernel takes ".." after a link and keeps a trailing blank: the path a writer
// opens leaves both to it, and maps only the drive and the letter case.
TEST_P(PathsForOpen, KeepsDotsAndBlanksForTheKernel)
{
    const QString expected = driveC() + QString::fromUtf8(GetParam().underDriveC);
    EXPECT_EQ(paths::resolveForOpen(QString::fromUtf8(GetParam().windows)), expected);
}

// Each component takes the case found on disk, including "Data" after the "..", yet "..", "." and
// the blank at the end of "out.csv " stay; doubled separators still collapse.
INSTANTIATE_TEST_SUITE_P(Spellings, PathsForOpen,
                         ::testing::Values(Spelling{"c:\\QUORLC\\data\\..\\Data\\.\\db.MDB",
                                                    "/Quorlc/data/../data/./DB.mdb"},
                                           Spelling{"C:\\Quorlc\\DATA\\out.csv ", "/Quorlc/data/out.csv "},
                                           Spelling{"c:\\Quorlc\\\\data\\", "/Quorlc/data/"},
                                           Spelling{"\\Quorlc\\New\\x.txt", "/Quorlc/New/x.txt"}));

TEST_F(PathsTest, LocalPathsAreOpenedAsTheyStand)
{
    for (const QString &local : {worldDir() + "/a/../QUORLC/ x ", worldDir() + "/data/DB.MDB", QString()})
        EXPECT_EQ(paths::resolveForOpen(local), local);
}

// The variables are read at each call. D: lies under the world folder until QUORL_DRIVE_D is set,
// and a root given with a trailing slash gets no doubled separator. Without QUORL_DRIVE_C, roots
// come under XDG_DATA_HOME, with the letter in lower case.
TEST_F(PathsTest, DriveLettersFollowTheirVariablesAtCallTime)
{
    unsetVariable("QUORL_DRIVE_D");
    EXPECT_EQ(paths::resolve("d:\\Backups\\a.SPA"), worldDir() + "/drive_d/Backups/a.SPA");
    setVariable("QUORL_DRIVE_D", worldDir() + "/usb/");
    EXPECT_EQ(paths::resolve("D:\\Backups\\a.SPA"), worldDir() + "/usb/Backups/a.SPA");

    unsetVariable("QUORL_DRIVE_C");
    setVariable("XDG_DATA_HOME", worldDir() + "/share");
    EXPECT_EQ(paths::driveRoot('c'), worldDir() + "/share/quorl-marina/drive_c");
    EXPECT_EQ(paths::driveRoot('E'), worldDir() + "/share/quorl-marina/drive_e");
}

// "..\data" leaves the program folder for the world folder, and a relative path starts at the
// program folder.
TEST_F(PathsTest, LocalAndRelativePathsStayOnTheirOwnRoots)
{
    EXPECT_EQ(paths::resolve(paths::joinWindows(programDir(), "message.log")), programDir() + "/message.log");
    EXPECT_EQ(paths::resolve(programDir() + "\\..\\data\\DB.mdb"), worldDir() + "/data/DB.mdb");
    EXPECT_EQ(paths::resolve("help\\Quorlc.hlp"), programDir() + "/help/Quorlc.hlp");
    EXPECT_EQ(paths::resolve("/"), "/");
    EXPECT_EQ(paths::resolve(""), "");
}

// Plain relative paths start at the current folder, and "./" keeps its slash. Local absolute paths
// pass through, while a drive letter or a leading backslash still leads to drive C.
TEST_F(PathsTest, CommandLinePathsStartAtTheCurrentFolderUnlessWindowsStyle)
{
    const QString current = worldDir() + "/shell";
    ASSERT_TRUE(QDir().mkpath(current));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current));
    EXPECT_EQ(paths::resolveFromCurrentFolder("starter.mdb"), current + "/starter.mdb");
    EXPECT_EQ(paths::resolveFromCurrentFolder("new/starter.mdb"), current + "/new/starter.mdb");
    EXPECT_EQ(paths::resolveFromCurrentFolder("../starter.mdb"), worldDir() + "/starter.mdb");
    EXPECT_EQ(paths::resolveFromCurrentFolder("./"), current + "/");
    EXPECT_EQ(paths::resolveFromCurrentFolder(worldDir() + "/x.mdb"), worldDir() + "/x.mdb");
    EXPECT_EQ(paths::resolveFromCurrentFolder("c:\\Quorlc\\Data\\db.mdb"), databasePath());
    EXPECT_EQ(paths::resolveFromCurrentFolder("\\Quorlc\\data\\DB.mdb"), databasePath());
    QDir::setCurrent(before);
}

// A separator at the end of the first part or the start of the second is not doubled. A local
// first part is joined with '/', and an empty one gives the second part alone.
TEST(PathsJoin, PutsExactlyOneSeparatorBetween)
{
    EXPECT_EQ(paths::joinWindows("c:\\x\\", "y"), "c:\\x\\y");
    EXPECT_EQ(paths::joinWindows("c:\\x", "y"), "c:\\x\\y");
    EXPECT_EQ(paths::joinWindows("c:\\x\\", "\\y"), "c:\\x\\y");
    EXPECT_EQ(paths::joinWindows("/opt/q", "y"), "/opt/q/y");
    EXPECT_EQ(paths::joinWindows("", "y"), "y");
}

} // namespace
} // namespace quorl
