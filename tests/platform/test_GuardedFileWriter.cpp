/*
 * Runs one parameterised test over a table of cases, each changing the target's name before open()
 * or between open() and commit(). It checks that GuardedFileWriter replaces the target by renaming
 * a temporary file over it, only when what stands at that name just before the rename is a file it
 * may replace. Each case says whether commit() must succeed and what kind of entry
 * entryFingerprint must find at the target afterwards. Every run also checks that the database
 * file is unchanged and that no *.tmp-* entry is left in the folder. Two cases fork a child
 * holding a flock to show that neither the writer nor the leftover clean-up waits for it.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/paths/GuardedFileWriter.h"
#include "platform/paths/Leftovers.h"
#include "platform/registry/Registry.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

struct WriterCase {
    const char *name;
    std::function<void(const QString &target, const QString &database)> before;  // ahead of open()
    std::function<void(const QString &target, const QString &database)> between; // after open(), ahead of commit()
    // Whether commit() must report success.
    bool written;
    const char *expectedAtTarget; // the kind entryFingerprint() starts with
    QString fileName = QStringLiteral("list.txt");
};

void PrintTo(const WriterCase &c, std::ostream *os) { *os << c.name; }

// Reads the mode of the entry itself, not of a link's target; when lstat fails, the zeroed st
// gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void replaceWithLink(const QString &target, const QString &to)
{
    QFile::remove(target);
    ASSERT_TRUE(QFile::link(to, target));
}

const auto kNothing = [](const QString &, const QString &) {};

// What a file system that checks its names (exFAT, VFAT) takes: whole UTF-8, at most
// 255 bytes. The names are read as the kernel holds them, not decoded.
void expectEveryNameTakenEverywhere(const QString &target, const QString &)
{
    // The file names are taken as raw bytes from std::filesystem, so nothing is decoded or
    // replaced before the checks.
    const std::filesystem::path folder(QFile::encodeName(QFileInfo(target).absolutePath()).toStdString());
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const QByteArray bytes = QByteArray::fromStdString(entry.path().filename().native());
        // Decoding and encoding again changes the bytes only when a UTF-8 sequence is broken, for
        // example one cut off by shortening a name at a byte boundary.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "a character split in " << bytes.toHex().toStdString();
        EXPECT_LE(bytes.size(), 255);
    }
}

// Another process holding a lock on name in the settings folder ("" for the folder
// itself) until it is stopped, as a hung run or another user's "flock" would.
pid_t s_lockHolder = -1;

// The child opens the file, creating it if needed, or the settings folder itself, takes an
// exclusive flock, writes one byte to the pipe and sleeps; the parent returns only after that byte
// arrives, so the lock is held when the case goes on.
void holdLockIn(const char *name)
{
    const QByteArray path = QFile::encodeName(QFileInfo(registry::filePath()).absolutePath()) + (*name ? "/" : "") + name;
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    s_lockHolder = ::fork();
    if (s_lockHolder == 0) {
        const int fd = ::open(path.constData(), *name ? O_RDWR | O_CREAT : O_RDONLY | O_DIRECTORY, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(held[1], "h", 1) == 1)
            ::sleep(30);
        ::_exit(0);
    }
    char answer = 0;
    ::close(held[1]);
    // A child that cannot lock exits without writing; with both write ends closed the read returns
    // 0 and the case fails here.
    ASSERT_EQ(::read(held[0], &answer, 1), 1) << "no lock was taken on " << path.constData();
    ::close(held[0]);
}

// The writer and the start's clean-up went on while the other still held its lock.
void expectNotWaitedFor(const QString &, const QString &)
{
    paths::removeRecordedLeftovers();
    // WNOHANG gives 0 only while the child is still alive, so the lock was still held after the
    // writer and the clean-up had both finished.
    EXPECT_EQ(::waitpid(s_lockHolder, nullptr, WNOHANG), 0) << "the program waited for another's lock";
    ::kill(s_lockHolder, SIGKILL);
    ::waitpid(s_lockHolder, nullptr, 0);
}

const WriterCase kCases[] = {
    {"SettingsFolderLockedByAnother", [](const QString &, const QString &) { holdLockIn(""); }, expectNotWaitedFor,
     true, "file"},
    {"ListsLockHeldByAHungRun", [](const QString &, const QString &) { holdLockIn("leftovers.lock"); },
     expectNotWaitedFor, true, "file"},
    {"NewFile", kNothing, kNothing, true, "file"},
    {"ExistingFileKeepsItsRights",
     [](const QString &target, const QString &) {
         writeFile(target, "old");
         // Mode 0640 is the one the written file must keep.
         QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
     },
     kNothing, true, "file"},
    // A rename replaces the link's name; the file it pointed at stays as it was.
    {"LinkToAPlainFileIsReplacedNotFollowed",
     [](const QString &target, const QString &) {
         writeFile(target + ".elsewhere", "kept");
         replaceWithLink(target, target + ".elsewhere");
     },
     kNothing, true, "file"},
    {"NameBecameALinkToTheDatabase", kNothing,
     [](const QString &target, const QString &database) { replaceWithLink(target, database); }, false, "link"},
    {"NameBecameAHardLinkOfTheDatabase", kNothing,
     [](const QString &target, const QString &database) {
         // A hard link shares the database's inode, so the name shows a plain file that commit()
         // must still refuse to replace.
         QFile::remove(target);
         ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(target).constData()), 0);
     },
     false, "file"},
    {"NameBecameAFolder", kNothing, [](const QString &target, const QString &) { QDir().mkdir(target); }, false,
     "folder"},
    // A file the program writes never runs as someone else, nor keeps a sticky mark.
    {"ExistingFileKeepsOnlyItsPermissionBits",
     [](const QString &target, const QString &) {
         // Setuid, setgid and sticky bits set; the test masks the recorded mode to 0777, so 0755
         // is what must remain.
         writeFile(target, "old");
         ::chmod(QFile::encodeName(target).constData(), 07755);
     },
     kNothing, true, "file"},
    {"NameBecameReadOnly", [](const QString &target, const QString &) { writeFile(target, "old"); },
     [](const QString &target, const QString &) { QFile::setPermissions(target, QFile::ReadOwner); }, false, "file"},
    {"LongAccentedNameHasAWholeTemporaryName", kNothing, expectEveryNameTakenEverywhere, true, "file",
     QStringLiteral("a") + QString(125, QChar(0xE9)) + QStringLiteral(".pdf")},
};

class GuardedFileWriterTest : public QuorlTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(GuardedFileWriterTest, WritesOnlyWhatItCheckedJustBeforeTheRename)
{
    const WriterCase &c = GetParam();
    const QString target = worldDir() + QLatin1Char('/') + c.fileName;
    const QByteArray databaseBefore = readFile(databasePath());
    c.before(target, databasePath());
    // Only an existing plain file's mode is recorded, masked to 0777; for a link or no file, 0
    // skips the mode check.
    const mode_t keptMode = QFile::exists(target) && !QFileInfo(target).isSymLink() ? modeOf(target) & 0777 : 0;

    paths::GuardedFileWriter file(target, databasePath());
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    ASSERT_TRUE(file.write("new"));
    c.between(target, databasePath());
    EXPECT_EQ(file.commit(), c.written);

    const QString standing = entryFingerprint(target);
    EXPECT_TRUE(standing.startsWith(QLatin1String(c.expectedAtTarget))) << standing.toStdString();
    if (c.written) {
        EXPECT_EQ(readFile(target), "new");
        if (keptMode) {
            EXPECT_EQ(modeOf(target), keptMode);
        }
    } else {
        // A refused commit must name the target in its error.
        EXPECT_TRUE(file.errorString().contains(target)) << file.errorString().toStdString();
    }
    // Only the link case creates the .elsewhere file, whose contents must stay as they were.
    if (QFile::exists(target + ".elsewhere")) {
        EXPECT_EQ(readFile(target + ".elsewhere"), "kept");
    }
    EXPECT_EQ(readFile(databasePath()), databaseBefore);
    // AllEntries with System also lists sockets and broken links, so any leftover temporary entry
    // of any kind fails the case.
    EXPECT_EQ(QDir(worldDir()).entryList({QStringLiteral("*.tmp-*")}, QDir::AllEntries | QDir::System),
              QStringList());
}

// Each instance is named after its case, so a failure shows which case it was.
INSTANTIATE_TEST_SUITE_P(Targets, GuardedFileWriterTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorl
