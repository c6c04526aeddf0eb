/*
 * Tests how the backup, restore, compact and save commands bring the database's files to disk, how
 * they behave when the disk fails, and which leftovers of other or killed runs get removed. The
 * program defines its own fsync, fdatasync and pwrite64 in place of the C library's. Each sync is
 * noted in the process-wide DiskLog, named by device and inode against the recorded folders, and a
 * chosen file's writes or a folder's syncs can be made to fail. The fixture methods that turn
 * recording and faults on take the log's mutex, and TearDown turns them off because the log
 * outlives each test. Parameter tables run each test over the commands or the kinds of leftover.
 */
#include "core/MaintenanceFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "core/MaintenanceWorld.h"
#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "core/modSpas.h"
#include "platform/db/Database.h"
#include "platform/paths/Leftovers.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "support/HostileFiles.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

// Every fsync and fdatasync of this test program, SQLite's among them, passes through
// here, so a test sees which files reached the disk and in which order; and the
// writes to one file, or the syncs of one folder, can be made to fail, as a failing
// disk's would. Files are known by what they are (device and inode), so no /proc is
// needed to name them.
namespace {

// A sync, and whether the watched name was there at that moment.
struct Sync {
    // The name nameOf found: a recorded folder itself when the folder was synced, or a path inside
    // one of them, and empty otherwise.
    std::string path;
    // Set from access() when the sync is noted, so a test can tell whether a sync came before or
    // after a rename created the name.
    bool watchedThere = false;
};

// Identifies a file by device and inode, which stay the same across renames and do not depend on
// the path used to reach the file.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

// Always holds a value; the optional return type lets it share a signature with the lookups below
// that can fail.
std::optional<FileId> idOf(const struct stat &info)
{
    return FileId{info.st_dev, info.st_ino};
}

// nullopt when the path cannot be stat'ed, for example when nothing exists there.
std::optional<FileId> idOfPath(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? idOf(info) : std::nullopt;
}

// nullopt when fstat fails on the descriptor.
std::optional<FileId> idOfFd(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? idOf(info) : std::nullopt;
}

// The folder holding the folder open as fd; none when fd is no folder.
std::optional<FileId> idOfParent(int fd)
{
    // Looking up ".." relative to a descriptor that is not a folder fails, which gives the
    // nullopt.
    struct stat info;
    return ::fstatat(fd, "..", &info, 0) == 0 ? idOf(info) : std::nullopt;
}

// A folder's syncs made to fail with an error of the disk's.
struct FolderFault {
    // Left unset, no fault is active and noteSync returns 0 at once.
    std::optional<FileId> folder;
    // The errno value that the failed sync reports, such as EIO or EINVAL.
    int error = 0;
    // Only once this file was synced (the live file, written by the commit).
    std::optional<FileId> after;
    // Latches once the file in after has been synced, so every later sync of the folder fails, not
    // just the next one.
    bool afterSeen = false;
    // And the syncs of every folder made right inside it.
    bool andFoldersInside = false;
};

// State shared by the replaced calls and the fixture. The mutex guards every member except
// failing, which is atomic so that each pwrite64 can check it without taking the lock.
struct DiskLog {
    std::mutex mutex;
    // While false, syncs are not noted, but folder faults still apply.
    bool recording = false;
    std::vector<Sync> synced;
    // Encoded path of the name to watch; when it is empty, watchedThere is always false.
    std::string watched;
    std::vector<std::string> folders;   // where synced files are named
    std::atomic<bool> failing{false};
    // Read only while failing is true; stopRecording clears failing and leaves this member as it
    // was.
    std::optional<FileId> failingFile;
    FolderFault folderFault;
};

// Built on first use, so it exists whenever the first sync or write arrives.
DiskLog &diskLog()
{
    static DiskLog log;
    return log;
}

// The file open as fd, named inside one of the log's folders; "" when elsewhere.
std::string nameOf(int fd, const std::vector<std::string> &folders)
{
    // A descriptor of a recorded folder itself is named by that folder's path; syncedInDataFolder
    // turns the data folder into the empty name the tests look for.
    const std::optional<FileId> id = idOfFd(fd);
    for (const std::string &folder : folders) {
        if (id && idOfPath(folder) == id)
            return folder;
    }
    // Otherwise scans each folder's own entries, not subfolders, and the first entry with the same
    // identity wins; a file outside every folder gives the empty name.
    for (const std::string &folder : folders) {
        DIR *entries = ::opendir(folder.c_str());
        // A folder that cannot be opened yields no entries and is skipped.
        while (const dirent *entry = entries ? ::readdir(entries) : nullptr) {
            const std::string path = folder + '/' + entry->d_name;
            // "." and ".." are skipped, so the parent folder or the folder itself is never
            // reported as an entry.
            if (id && std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0
                && idOfPath(path) == id) {
                ::closedir(entries);
                return path;
            }
        }
        if (entries)
            ::closedir(entries);
    }
    return std::string();
}

// Notes the sync; an error the disk is made to report, or 0.
int noteSync(int fd)
{
    DiskLog &log = diskLog();
    const std::lock_guard<std::mutex> lock(log.mutex);
    // The name is resolved while the lock is held, so the recorded order of syncs matches the
    // order in which they were made.
    if (log.recording)
        log.synced.push_back({nameOf(fd, log.folders), !log.watched.empty() && ::access(log.watched.c_str(), F_OK) == 0});
    FolderFault &fault = log.folderFault;
    if (!fault.folder)
        return 0;
    // Example: failFolderSyncs(EIO, true) sets after to the live file; the data folder syncs
    // normally until the live file has been synced once, and every later sync of the folder then
    // fails with EIO.
    const std::optional<FileId> id = idOfFd(fd);
    if (fault.after && id == fault.after)
        fault.afterSeen = true;
    // With andFoldersInside, the sync of a folder whose parent is the faulted folder also fails; a
    // plain file's parent lookup fails, so files are never hit this way.
    const bool ofTheFolder = id == fault.folder || (fault.andFoldersInside && idOfParent(fd) == fault.folder);
    return ofTheFolder && (!fault.after || fault.afterSeen) ? fault.error : 0;
}

bool writeFails(int fd)
{
    DiskLog &log = diskLog();
    // The atomic check keeps writes that need no fault free of the lock.
    if (!log.failing)
        return false;
    const std::lock_guard<std::mutex> lock(log.mutex);
    return idOfFd(fd) == log.failingFile;
}

// A fault returns -1 with errno set and never reaches the kernel. Otherwise the system call is
// made directly, because calling fsync or fdatasync by name from here would resolve back to these
// definitions.
int syncedOrFailed(int fd, long call)
{
    if (const int error = noteSync(fd)) {
        errno = error;
        return -1;
    }
    return int(::syscall(call, fd));
}

} // namespace

// Defined in the test program, these replace the C library's fsync and fdatasync for every caller
// in the process, SQLite included.
extern "C" int fsync(int fd)
{
    return syncedOrFailed(fd, SYS_fsync);
}

extern "C" int fdatasync(int fd)
{
    return syncedOrFailed(fd, SYS_fdatasync);
}

// Only the file chosen by failWritesTo gets EIO; every other pwrite64 goes straight to the system
// call.
extern "C" ssize_t pwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    if (writeFails(fd)) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

namespace quorl {
namespace {

class MaintenanceFilesTest : public MaintenanceWorld {
public:
    // SetUp sets TMPDIR to this folder, so the temporary folders of a run are made inside the
    // test's world.
    QString tempDir() const { return worldDir() + QStringLiteral("/tmp"); }
    // Canonical, so it matches the names that nameOf builds from the same folder.
    QString dataDir() const { return QFileInfo(databasePath()).canonicalPath(); }
    QString archive() const { return worldDir() + QStringLiteral("/SPA_08122026.SPA"); }

    // The commands as the user gives them, their messages scripted.
    void backup()
    {
        // The dialog is answered with archive() and the success message is expected, so the backup
        // runs to the end without user input.
        expectFileDialog(archive());
        expectMessage(QStringLiteral("Database backuped"), ui::vbOK);
        BackupDatabaseCommand();
    }
    void restore(const QStringList &messages = {QStringLiteral("Database restored")})
    {
        expectFileDialog(archive());
        for (const QString &message : messages)
            expectMessage(message, ui::vbOK);
        // The null argument is passed as it stands; the scripted messages are expected in the
        // order given.
        RestoreDatabaseCommand(nullptr);
    }
    // Compact shows no message by default; a fault case passes the messages it expects.
    void compact(const QStringList &messages = {})
    {
        for (const QString &message : messages)
            expectMessage(message, ui::vbOK);
        CompactDatabaseCommand();
    }
    void backupTold(const QStringList &messages)
    {
        expectFileDialog(archive());
        for (const QString &message : messages)
            expectMessage(message, ui::vbOK);
        BackupDatabaseCommand();
    }
    // Saving is a single INSERT on the open connection; the messages argument exists only so that
    // save matches the run pointer type in Maintenance.
    void save(const QStringList & = {})
    {
        DbConnection->Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Brown')"));
    }

protected:
    void SetUp() override
    {
        // The base opens the connection and the event log before the temporary folder is set up
        // and the two customers are added.
        MaintenanceWorld::SetUp();
        setVariable("TMPDIR", tempDir());
        QDir().mkpath(tempDir());
        addCustomers({"Smith", "Jones"});
    }
    void TearDown() override
    {
        // Clears recording and faults first, because DiskLog is static and would otherwise carry
        // them into the next test.
        stopRecording();
        MaintenanceWorld::TearDown();
    }
    QString eventLog() const
    {
        bool ok = false;
        const QString text = text::readAnsiFile(EventLogPath, &ok);
        // An empty text when the event log cannot be read.
        return ok ? text : QString();
    }

    // Each sync also notes whether a name given to watch was there.
    void startRecording(const QString &watched = QString())
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // Earlier syncs are dropped, so each test sees only the syncs of its own run.
        diskLog().synced.clear();
        diskLog().watched = QFile::encodeName(watched).toStdString();
        // Syncs are named against the data folder and the world folder, which is where the archive
        // lies.
        diskLog().folders = {QFile::encodeName(dataDir()).toStdString(),
                             QFile::encodeName(QFileInfo(worldDir()).canonicalFilePath()).toStdString()};
        diskLog().recording = true;
    }
    void stopRecording()
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        diskLog().recording = false;
        diskLog().failing = false;
        // Resets the folder fault, including its afterSeen latch.
        diskLog().folderFault = {};
    }
    // The files and folders synced since startRecording, inside the database's folder.
    QStringList syncedInDataFolder()
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        QStringList synced;
        // Example: with the data folder at /w/data, "/w/data/DB.mdb" gives "/DB.mdb" and "/w/data"
        // gives the empty string; the check on "/" keeps a sibling such as "/w/data2" out.
        for (const Sync &sync : diskLog().synced) {
            const QString name = QString::fromStdString(sync.path);
            if (name == dataDir() || name.startsWith(dataDir() + QLatin1Char('/')))
                synced += name.mid(dataDir().size());
        }
        return synced;
    }
    std::vector<Sync> syncs()
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // Returns a copy, so the caller can read it without holding the lock.
        return diskLog().synced;
    }
    // What another instance leaves on the way through kind, that instance then killed.
    void leaveAsAKilledRun(const char *kind)
    {
        // The constructor waits for the helper's "ready", so the leftover exists before the kill;
        // the temporary object is destroyed at the end of the line.
        HelperProcess({QStringLiteral("leave"), QLatin1String(kind), databasePath()}).kill();
    }
    void failSyncsOf(const QString &folder)
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // Fails only that folder's own syncs, from the first one on, with EIO.
        diskLog().folderFault = {idOfPath(QFile::encodeName(folder).toStdString()), EIO, std::nullopt};
    }
    void failWritesTo(const QString &path)
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // The file is resolved to its identity now, so a different file later renamed to the same
        // name is not failed.
        diskLog().failingFile = idOfPath(QFile::encodeName(path).toStdString());
        diskLog().failing = true;
    }
    // The database folder's syncs fail with error; with afterTheLiveFile only once the
    // live file was synced, as by a commit.
    void failFolderSyncs(int error, bool afterTheLiveFile)
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // Without afterTheLiveFile, every sync of the data folder fails from the start.
        diskLog().folderFault = {idOfPath(QFile::encodeName(dataDir()).toStdString()), error,
                                 afterTheLiveFile ? idOfPath(QFile::encodeName(databasePath()).toStdString())
                                                  : std::nullopt};
    }
    // The syncs of the temporary folder, and of each folder a run makes in it, fail with error.
    void failTemporaryFolderSyncs(int error)
    {
        const std::lock_guard<std::mutex> lock(diskLog().mutex);
        // The trailing true sets andFoldersInside, so the folders a run makes inside the temporary
        // folder fail as well.
        diskLog().folderFault = {idOfPath(QFile::encodeName(tempDir()).toStdString()), error, std::nullopt, false,
                                 true};
    }
};

// A write to the live file: a command from its menu, or a save of a window.
struct Maintenance {
    const char *name;
    const char *event;
    // For example, making the backup that a restore then reads.
    void (MaintenanceFilesTest::*prepare)();   // before anything is recorded; may be null
    void (MaintenanceFilesTest::*run)(const QStringList &messages);
    // When non-null, it is the one message expected from the run.
    const char *doneMessage;   // what it says when all went well; may be null
};

// Prepares and runs the write as the user would, all going well.
void runAsUsual(MaintenanceFilesTest &test, const Maintenance &maintenance, const std::function<void()> &atStart)
{
    // Preparation runs before atStart, so its own syncs are not in the recording.
    if (maintenance.prepare)
        (test.*maintenance.prepare)();
    atStart();
    (test.*maintenance.run)(maintenance.doneMessage ? QStringList{QLatin1String(maintenance.doneMessage)}
                                                    : QStringList());
}

// Lets googletest print a parameter by its name in test output.
void PrintTo(const Maintenance &m, std::ostream *out) { *out << m.name; }

const Maintenance kRestore{"Restore", "Database restore performed", &MaintenanceFilesTest::backup,
                           &MaintenanceFilesTest::restore, "Database restored"};
const Maintenance kCompact{"Compact", "Database compacted", nullptr, &MaintenanceFilesTest::compact, nullptr};
// An empty event: a save writes no event of its own.
const Maintenance kSave{"Save", "", nullptr, &MaintenanceFilesTest::save, nullptr};

class SafetyCopy : public MaintenanceFilesTest, public ::testing::WithParamInterface<Maintenance> {};

TEST_P(SafetyCopy, IsSyncedAndPutInPlaceWithItsFolderSyncedBeforeTheLiveFileIsWritten)
{
    runAsUsual(*this, GetParam(), [this] { startRecording(); });
    const QStringList synced = syncedInDataFolder();

    // The safety copy's partial file must be synced, then the data folder after it, and both
    // before the first sync of any file whose name starts with "/DB.mdb", the journal included.
    const qsizetype copy = synced.indexOf(QStringLiteral("/DB.bak.part"));
    ASSERT_GE(copy, 0) << synced.join(QLatin1Char(' ')).toStdString();
    // Searches from the copy's position, so the folder sync found is one made after the partial
    // file's sync.
    const qsizetype folder = synced.indexOf(QString(), copy);
    ASSERT_GT(folder, copy) << "the renamed copy's folder was never synced";
    const auto live = std::find_if(synced.begin(), synced.end(),
                                   [](const QString &name) { return name.startsWith(QStringLiteral("/DB.mdb")); });
    ASSERT_NE(live, synced.end());
    EXPECT_LT(folder, live - synced.begin()) << "the live file was written before its safety copy was durable";
    // After the run, the safety copy exists under its final name and no partial file remains.
    EXPECT_TRUE(QFileInfo(safetyCopyPath(databasePath())).isFile());
    EXPECT_FALSE(QFile::exists(safetyCopyPath(databasePath()) + QStringLiteral(".part")));
}

// Save is left out of this suite.
INSTANTIATE_TEST_SUITE_P(Commands, SafetyCopy, ::testing::Values(kRestore, kCompact),
                         [](const auto &info) { return std::string(info.param.name); });

class CommitToTheLiveFile : public MaintenanceFilesTest, public ::testing::WithParamInterface<Maintenance> {};

// The journal's deletion is the commit: only a sync of the folder after it makes the
// change survive a power cut.
TEST_P(CommitToTheLiveFile, EndsWithTheFolderSyncedAfterTheJournalIsGone)
{
    runAsUsual(*this, GetParam(), [this] { startRecording(); });
    const QStringList synced = syncedInDataFolder();
    ASSERT_FALSE(synced.isEmpty());
    // The last sync in the data folder is the folder itself, made after the journal's deletion.
    EXPECT_EQ(synced.last(), QString()) << synced.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-journal")));
}

INSTANTIATE_TEST_SUITE_P(Writes, CommitToTheLiveFile, ::testing::Values(kSave, kRestore, kCompact),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the disk fails: a write to the live file; the folder's sync once the commit
// took effect (the journal deleted); or every sync of a folder its file system cannot
// sync, the database's or the temporary one, which counts as synced.
enum class Fault { LiveFileWrite, FolderSyncAfterTheCommit, FolderCannotSync, TemporaryFolderCannotSync };

struct FaultCase {
    Maintenance maintenance;
    // Expected in order by expectMessage; a listed text may be just a part of the message.
    QStringList messages;   // what each message box says, in order
    Fault fault = Fault::LiveFileWrite;
};

void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.maintenance.name; }

class WriteFault : public MaintenanceFilesTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WriteFault, LeavesTheDatabaseAsTheUserIsToldWithItsEvent)
{
    const Maintenance &maintenance = GetParam().maintenance;
    if (maintenance.prepare)
        (this->*maintenance.prepare)();
    // For a restore, the names as archived by the prepared backup; for compact, the current names.
    const QStringList archived = customerNames(*DbConnection);
    addCustomers({"Added after the backup"});
    const QStringList before = customerNames(*DbConnection);
    // Restore should bring back the archived rows without the added one; compact keeps every row.
    const QStringList after = maintenance.prepare ? archived : before;
    const QByteArray bytesBefore = readFile(databasePath());
    // The event heading as the log writes it, ending in CR LF.
    const QString event = QStringLiteral("[%1]\r\n").arg(QLatin1String(maintenance.event));

    switch (GetParam().fault) {
    case Fault::LiveFileWrite: failWritesTo(databasePath()); break;
    case Fault::FolderSyncAfterTheCommit: failFolderSyncs(EIO, true); break;
    case Fault::FolderCannotSync: failFolderSyncs(EINVAL, false); break;
    case Fault::TemporaryFolderCannotSync: failTemporaryFolderSyncs(EINVAL); break;
    }
    (this->*maintenance.run)(GetParam().messages);
    // Unless the live file's write failed, no journal may remain after the run.
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-journal")) && GetParam().fault != Fault::LiveFileWrite);

    // A folder that cannot be synced counts as synced: the change stands and the event heading is
    // followed directly by a line break, where a failed run has "Error: ".
    if (GetParam().fault == Fault::FolderCannotSync || GetParam().fault == Fault::TemporaryFolderCannotSync) {
        EXPECT_EQ(customerNames(*DbConnection), after);
        EXPECT_TRUE(eventLog().contains(event + QStringLiteral("\r\n")));
        if (GetParam().fault == Fault::TemporaryFolderCannotSync) {
            // No maintenance folder of the run is left in the temporary folder.
            EXPECT_TRUE(QDir(tempDir()).entryList({QStringLiteral("quorl-maintenance-*")}, QDir::AllEntries).isEmpty());
            // The archive made or read is whole: it brings its rows back, through the same folder.
            addCustomers({"Added after all"});
            // A second restore through the same temporary folder proves that the archive brings
            // the archived rows back.
            restore();
            EXPECT_EQ(customerNames(*DbConnection), after);
        }
        return;
    }
    ASSERT_FALSE(messages().isEmpty());
    // The last message must tell the user to start the program again.
    EXPECT_TRUE(messages().last().prompt.contains(QStringLiteral("start it again"))) << "the user is not told what to do";
    EXPECT_TRUE(eventLog().contains(event + QStringLiteral("Error: ")));
    if (GetParam().fault == Fault::FolderSyncAfterTheCommit) {
        // After a folder sync fails once the commit took effect, the connection stays open with
        // the change in place, and both the message and the log say so.
        ASSERT_TRUE(DbConnection->isOpen());
        EXPECT_EQ(customerNames(*DbConnection), after);
        EXPECT_TRUE(messages().last().prompt.contains(QStringLiteral("the disk reported an error while finishing")));
        const QString done = maintenance.prepare ? QStringLiteral("was restored") : QStringLiteral("was compacted");
        EXPECT_TRUE(eventLog().contains(QRegularExpression(done + QStringLiteral(".*the disk reported an error"))))
            << "the event log does not say both";
        return;
    }
    // A failed write to the live file closes the connection and leaves a hot journal behind.
    EXPECT_FALSE(DbConnection->isOpen());
    EXPECT_TRUE(eventLog().contains(QStringLiteral("cannot be opened again")));
    ASSERT_TRUE(QFile::exists(databasePath() + QStringLiteral("-journal"))) << "no hot journal was left to test";

    stopRecording();
    // Opening the database the next time rolls the hot journal back, so the rows, the journal's
    // absence and the file's bytes all match the state before the command.
    auto nextStart = OpenConnection(databasePath(), QString(), 500);
    ASSERT_TRUE(nextStart);
    EXPECT_EQ(customerNames(*nextStart), before);
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-journal")));
    nextStart.reset();
    EXPECT_TRUE(readFile(databasePath()) == bytesBefore);
}

// doneMessage is null in these variants because the expected messages come from FaultCase.
const Maintenance kRestoreTold{"RestoreTheDiskFailedAfter", "Database restore performed", &MaintenanceFilesTest::backup,
                               &MaintenanceFilesTest::restore, nullptr};
const Maintenance kCompactTold{"CompactTheDiskFailedAfter", "Database compacted", nullptr,
                               &MaintenanceFilesTest::compact, nullptr};
const Maintenance kRestoreUnsyncable{"RestoreInAFolderThatCannotSync", "Database restore performed",
                                     &MaintenanceFilesTest::backup, &MaintenanceFilesTest::restore, nullptr};
const Maintenance kCompactUnsyncable{"CompactInAFolderThatCannotSync", "Database compacted", nullptr,
                                     &MaintenanceFilesTest::compact, nullptr};
const Maintenance kBackupUnsyncableTemporary{"BackupInATemporaryFolderThatCannotSync", "Database backup performed",
                                             nullptr, &MaintenanceFilesTest::backupTold, nullptr};
const Maintenance kRestoreUnsyncableTemporary{"RestoreInATemporaryFolderThatCannotSync", "Database restore performed",
                                              &MaintenanceFilesTest::backup, &MaintenanceFilesTest::restore, nullptr};

INSTANTIATE_TEST_SUITE_P(
    Commands, WriteFault,
    ::testing::Values(FaultCase{kRestore, {QStringLiteral("cannot be replaced"), QStringLiteral("start it again")}},
                      FaultCase{kCompact, {QStringLiteral("cannot be compacted")}},
                      FaultCase{kRestoreTold, {QStringLiteral("was restored from the archive")},
                                Fault::FolderSyncAfterTheCommit},
                      FaultCase{kCompactTold, {QStringLiteral("was compacted, but")}, Fault::FolderSyncAfterTheCommit},
                      FaultCase{kRestoreUnsyncable, {QStringLiteral("Database restored")}, Fault::FolderCannotSync},
                      FaultCase{kCompactUnsyncable, {}, Fault::FolderCannotSync},
                      FaultCase{kBackupUnsyncableTemporary, {QStringLiteral("Database backuped")},
                                Fault::TemporaryFolderCannotSync},
                      FaultCase{kRestoreUnsyncableTemporary, {QStringLiteral("Database restored")},
                                Fault::TemporaryFolderCannotSync}),
    [](const auto &info) { return std::string(info.param.maintenance.name); });

// What another instance of the program leaves, made by the same code in a process of
// its own, and where it lies.
struct Leftover {
    const char *kind;
    // Lists what is left in the place where this kind of leftover lies; each test expects exactly
    // one match while the leftover exists.
    std::function<QStringList(const MaintenanceFilesTest &)> find;
    int pieces = 1;        // what the killed instance leaves in all, the found one among them
    bool atStart = false;  // cleaned as the program's start cleans, from the record alone
};

void PrintTo(const Leftover &l, std::ostream *out) { *out << l.kind; }

QStringList entries(const QString &folder, const QString &pattern)
{
    // Hidden entries are included and the list is sorted, so it can be compared as a whole.
    QStringList found = QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found.sort();
    return found;
}

class LeftoverOfAnotherInstance : public MaintenanceFilesTest, public ::testing::WithParamInterface<Leftover> {
protected:
    // Returns how many pieces were removed.
    int cleanUp() { return removeDeadLeftovers(safetyCopyPath(databasePath())); }
};

TEST_P(LeftoverOfAnotherInstance, IsKeptWhileItRunsAndRemovedOnceItWasKilled)
{
    // The helper stays alive for now, standing for an instance that is still running.
    HelperProcess other({QStringLiteral("leave"), QLatin1String(GetParam().kind), databasePath()});
    ASSERT_EQ(GetParam().find(*this).size(), 1);

    const auto clean = [this] { return GetParam().atStart ? paths::removeRecordedLeftovers() : cleanUp(); };
    // Nothing may be removed while the other instance runs, whichever of the two cleanups is used.
    EXPECT_EQ(clean(), 0);
    EXPECT_EQ(GetParam().find(*this).size(), 1) << "removed while its instance runs";

    other.kill();
    ASSERT_EQ(GetParam().find(*this).size(), 1) << "the killed instance left nothing to test";
    // After the kill, the count includes every piece the instance left, such as 2 for "pdf" and
    // "backup".
    EXPECT_EQ(clean(), GetParam().pieces);
    EXPECT_TRUE(GetParam().find(*this).isEmpty());
    // No entry named quorl-* may remain in the temporary folder either.
    EXPECT_EQ(entries(tempDir(), QStringLiteral("quorl-*")), QStringList());
}


INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftoverOfAnotherInstance,
    ::testing::Values(
        Leftover{"folder", [](const MaintenanceFilesTest &t) {
                     return entries(t.tempDir(),
                                    QStringLiteral("quorl-maintenance-*")); }},
        Leftover{"part", [](const MaintenanceFilesTest &t) {
                     return entries(t.dataDir(),
                                    QStringLiteral("DB.bak.part")); }, 1, true},
        // The library's partial archive, in the folder the program packs in.
        Leftover{"archive", [](const MaintenanceFilesTest &t) {
                     return entries(t.tempDir(),
                                    QStringLiteral("quorl-maintenance-*")); }, 1, true},
        // Killed with everything written, right before the rename.
        Leftover{"export", [](const MaintenanceFilesTest &t) {
                     return entries(t.dataDir(), QStringLiteral("DB.mdb.csv.tmp-*")); }, 1, true},
        Leftover{"pdf", [](const MaintenanceFilesTest &t) {
                     return entries(t.tempDir(), QStringLiteral("quorl-print-*")); }, 2, true},
        Leftover{"backup", [](const MaintenanceFilesTest &t) {
                     return entries(t.dataDir(), QStringLiteral("DB.mdb.SPA.tmp-*")); }, 2, true}),
    [](const auto &info) { return std::string(info.param.kind); });

class DeadRunsLeftovers : public MaintenanceFilesTest, public ::testing::WithParamInterface<Maintenance> {};

TEST_P(DeadRunsLeftovers, AreRemovedAndTheUsersLookAlikesAreKept)
{
    // Two killed runs leave a maintenance folder and the safety copy's partial file.
    leaveAsAKilledRun("folder");
    leaveAsAKilledRun("part");
    ASSERT_TRUE(QFile::exists(dataDir() + QStringLiteral("/DB.bak.part")));
    // The user's own, named as the program names what it makes, but on no list.
    const QStringList lookAlikes{archive() + QStringLiteral(".tmp-backup"), archive() + QStringLiteral(".tmp-Sunday"),
                                 dataDir() + QStringLiteral("/notes.txt.tmp-Xy34Zw"),
                                 tempDir() + QStringLiteral("/quorl-maintenance-notes/list.txt"),
                                 tempDir() + QStringLiteral("/quorl-maintenance-Ab12Cd/snapshot.db")};
    for (const QString &path : lookAlikes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, "the user's");
    }
    QDir().mkpath(tempDir() + QStringLiteral("/other-program"));
    // A maintenance folder of this process, live during the run, which must be kept.
    const MaintenanceFolder running;

    runAsUsual(*this, GetParam(), [] {});

    QStringList kept{QStringLiteral("other-program"), QFileInfo(running.path()).fileName(),
                     QStringLiteral("quorl-maintenance-Ab12Cd"), QStringLiteral("quorl-maintenance-notes")};
    kept.sort();
    EXPECT_EQ(entries(tempDir(), QStringLiteral("*")), kept);
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("/DB.bak.part")));
    for (const QString &path : lookAlikes)
        EXPECT_EQ(readFile(path), QByteArray("the user's")) << qPrintable(path);
}

const Maintenance kBackup{"Backup", "Database backup performed", nullptr, &MaintenanceFilesTest::backupTold,
                          "Database backuped"};

INSTANTIATE_TEST_SUITE_P(Commands, DeadRunsLeftovers, ::testing::Values(kBackup, kRestore, kCompact),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MaintenanceFilesTest, PartialArchivesOfOtherArchivesAreKeptWhateverTheyHold)
{
    const QString folder = QFileInfo(archive()).absolutePath();
    // Each file is named like a partial archive of another archive, and each holds different
    // contents; none may be removed.
    writeFile(folder + QStringLiteral("/SPA_01122026.SPA.tmp-a1B2c3"), QByteArray(40, '\0') + "packed");
    writeFile(folder + QStringLiteral("/SPA_02122026.SPA.tmp-d4E5f6"), QByteArray("QSPA") + QByteArray(60, 'x'));
    writeFile(folder + QStringLiteral("/SPA_03122026.SPA.tmp-g7H8i9"), QByteArray());
    writeFile(folder + QStringLiteral("/report.doc.tmp-j1K2l3"), "some document");
    writeFile(folder + QStringLiteral("/SPA_04122026.SPA.tmp-toolong"), QByteArray(40, '\0'));
    // An archive named like a partial one is still the user's when chosen.
    const QString chosen = folder + QStringLiteral("/SPA_05122026.SPA.tmp-m4N5o6");
    writeFile(chosen, QByteArray("QSPA") + QByteArray(60, 'x'));

    const QStringList before = entries(folder, QStringLiteral("*.tmp-*"));
    // Nothing is removed and every name remains.
    EXPECT_EQ(removeDeadLeftovers(safetyCopyPath(databasePath())), 0);
    EXPECT_EQ(entries(folder, QStringLiteral("*.tmp-*")), before);
}

// An entry named like a leftover, beside the archive "DB.mdb.SPA" or, named
// "quorl-*", in the temporary folder.
enum class Made { File, LinkOut, FolderWithALinkOut, KilledRunsUnlistedArchive, KilledExportsFileReplaced,
                  KilledExportsFileReplacedByALink, Existing, EmptyFolder, FolderWithAMountInside };

// A line for the entry written into the list by another hand than the program's.
enum class Listed { No, Exactly, BirthZero, OtherBirth, WithoutIdentity, WithoutIdentityAfterBirth };
enum class ListPlace { Private, ListOfAnotherUser, FolderOthersMayWrite };

struct Found {
    const char *name;
    const char *entry;
    Made made;
    bool removed;
    // Skipped unless the test runs as root.
    bool ofAnotherUser = false;   // given away, as root only
    // Written when made is File; other kinds ignore it.
    QByteArray bytes = {};
    // Whether a line for the entry is put into the leftover list, and with which identity and
    // birth.
    Listed listed = Listed::No;
    ListPlace place = ListPlace::Private;
};

void PrintTo(const Found &f, std::ostream *out) { *out << f.name; }

// A folder mounted on another for as long as this lives: the same file system seen
// twice, as a bind mount shows it.
class ScopedBindMount {
public:
    ScopedBindMount(const QString &folder, const QString &at)
        : m_at(QFile::encodeName(at))
        , m_mounted(::mount(QFile::encodeName(folder).constData(), m_at.constData(), nullptr, MS_BIND, nullptr) == 0)
    {
    }
    ~ScopedBindMount()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    ScopedBindMount(const ScopedBindMount &) = delete;
    ScopedBindMount &operator=(const ScopedBindMount &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_at;
    bool m_mounted;
};

quint64 birthTimeOf(const QString &path)
{
    struct statx info;
    // AT_SYMLINK_NOFOLLOW reads the entry itself, not a link's target; 0 means that the birth time
    // is unknown.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0
        || !(info.stx_mask & STATX_BTIME))
        return 0;
    // Nanoseconds since the epoch: 5 s and 7 ns give 5000000007.
    return quint64(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec;
}

class LeftoverFound : public MaintenanceFilesTest, public ::testing::WithParamInterface<Found> {
protected:
    // The list lies in the folder of the registry file.
    QString listPath() const { return QFileInfo(registry::filePath()).absolutePath() + QStringLiteral("/leftovers.list"); }

    // Adds the line a list of the program's would hold for path, as the row has it.
    void plantEntry(const QString &path, Listed listed)
    {
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        const quint64 born = birthTimeOf(path);
        // WithoutIdentity and WithoutIdentityAfterBirth write zero for device, inode and birth.
        const bool known = listed != Listed::WithoutIdentity && listed != Listed::WithoutIdentityAfterBirth;
        const quint64 second = 1000000000u;
        // Example: born at 10 s, the line says it was written at 9 s, or at 11 s for
        // WithoutIdentityAfterBirth, which makes the file older than its entry.
        const quint64 written = listed == Listed::WithoutIdentityAfterBirth ? born + second : born - second;
        // Continuing the example: Exactly tells 10 s, OtherBirth 10 s plus 1 ns and BirthZero 0.
        const quint64 told = listed == Listed::BirthZero ? 0 : listed == Listed::OtherBirth ? born + 1 : born;
        QFile list(listPath());
        ASSERT_TRUE(list.open(QIODevice::Append));
        // Fields separated by spaces: a fixed first number, then device, inode, birth, time
        // written and the path, percent-encoded except for "/".
        list.write(QByteArray::number(77) + ' ' + QByteArray::number(known ? quint64(info.st_dev) : 0) + ' '
                   + QByteArray::number(known ? quint64(info.st_ino) : 0) + ' ' + QByteArray::number(known ? told : 0)
                   + ' ' + QByteArray::number(written) + ' ' + QFile::encodeName(path).toPercentEncoding("/") + '\n');
    }
};

TEST_P(LeftoverFound, IsRemovedOnlyWhenADeadRunOfThisUserMadeIt)
{
    const Found &row = GetParam();
    if ((row.ofAnotherUser || row.place == ListPlace::ListOfAnotherUser) && ::geteuid() != 0)
        GTEST_SKIP() << "needs root: giving a file to another user";
    const QString outside = worldDir() + QStringLiteral("/photos");
    QDir().mkpath(outside);
    writeFile(outside + QStringLiteral("/boat.jpg"), "a photo");
    const QString entry = QLatin1String(row.entry);
    // Entries named quorl-* go into the temporary folder and every other entry into the data
    // folder.
    QString path = (entry.startsWith(QStringLiteral("quorl-")) ? tempDir() : dataDir()) + QLatin1Char('/') + entry;
    std::optional<ScopedBindMount> mounted;
    switch (row.made) {
    case Made::File:
        writeFile(path, row.bytes);
        break;
    case Made::LinkOut:
        QFile::link(outside, path);
        break;
    case Made::FolderWithALinkOut:
        QDir().mkpath(path);
        QFile::link(outside, path + QStringLiteral("/photos"));
        break;
    case Made::FolderWithAMountInside:
        QDir().mkpath(path + QStringLiteral("/photos"));
        mounted.emplace(outside, path + QStringLiteral("/photos"));
        if (!mounted->mounted())
            GTEST_SKIP() << "needs root: no folder can be mounted here";
        break;
    case Made::KilledRunsUnlistedArchive:
        leaveAsAKilledRun("unlisted");
        // The entry is a pattern; value(0) takes its single match, or an empty name when there is
        // none.
        path = dataDir() + QLatin1Char('/') + entries(dataDir(), entry).value(0);
        break;
    case Made::KilledExportsFileReplaced:
    case Made::KilledExportsFileReplacedByALink:
        // Recorded by the killed run, then the name given to a file of the user's.
        leaveAsAKilledRun("export");
        path = dataDir() + QLatin1Char('/') + entries(dataDir(), entry).value(0);
        // The name stays but the file behind it is a new one, with another identity than the one
        // the killed run recorded.
        QFile::remove(path);
        if (row.made == Made::KilledExportsFileReplaced)
            writeFile(path, "the user's own");
        else
            QFile::link(outside, path);
        break;
    case Made::EmptyFolder:
        QDir().mkpath(path);
        break;
    case Made::Existing:
        break;
    }
    if (row.ofAnotherUser) {
        // lchown changes the entry itself, so a link is given away without touching its target.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 4242, 4242), 0);
    }
    if (row.listed != Listed::No) {
        // BirthZero needs no birth time; every other listed row is skipped on a file system that
        // keeps none.
        if (row.listed != Listed::BirthZero && birthTimeOf(path) == 0)
            GTEST_SKIP() << "this file system keeps no birth times";
        plantEntry(path, row.listed);
    }
    const QString settings = QFileInfo(listPath()).absolutePath();
    if (row.place == ListPlace::ListOfAnotherUser) {
        ASSERT_EQ(::chown(QFile::encodeName(listPath()).constData(), 4242, 4242), 0);
    }
    if (row.place == ListPlace::FolderOthersMayWrite)
        QFile::setPermissions(settings, QFile::permissions(settings) | QFile::WriteOther);
    const QString before = entryFingerprint(path);
    // The entry must exist before the cleanup runs.
    ASSERT_NE(before, QStringLiteral("nothing"));

    // Exactly one piece is removed for a row expected to go, and otherwise none, with the entry
    // unchanged.
    EXPECT_EQ(removeDeadLeftovers(safetyCopyPath(databasePath())), row.removed ? 1 : 0);
    EXPECT_EQ(entryFingerprint(path), row.removed ? QStringLiteral("nothing") : before);
    // The photo outside must never change, whichever link or mount points to it.
    EXPECT_EQ(readFile(outside + QStringLiteral("/boat.jpg")), QByteArray("a photo"));
    QString refusal;
    paths::removeRecordedLeftovers(&refusal);
    // The recorded cleanup refuses, and says why, exactly when the list is not in the private
    // place.
    EXPECT_EQ(refusal.isEmpty(), row.place == ListPlace::Private) << qPrintable(refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeftoverFound,
    ::testing::Values(Found{"EmptyFileOfAnotherName", "notes.tmp-abcdef", Made::File, false},
                      Found{"ZerosNamedLikeAnotherArchivesPart", "disk.img.tmp-a1B2c3", Made::File, false, false,
                            QByteArray(4096, '\0')},
                      Found{"AnotherArchivesPartialFile", "other.SPA.tmp-d4E5f6", Made::File, false, false,
                            QByteArray("QSPA") + QByteArray(60, 'x')},
                      Found{"LinkNamedLikeOurPartialArchive", "DB.mdb.SPA.tmp-g7H8i9", Made::LinkOut, false},
                      Found{"AnotherUsersPartialArchive", "DB.mdb.SPA.tmp-h1J2k3", Made::File, false, true,
                            QByteArray(40, '\0')},
                      Found{"AnotherUsersMaintenanceFolder", "quorl-maintenance-Ot12Hr", Made::FolderWithALinkOut,
                            false, true},
                      Found{"LinkNamedLikeAMaintenanceFolder", "quorl-maintenance-Lk34Mn", Made::LinkOut, false},
                      Found{"UnlistedFolderWithALinkOut", "quorl-maintenance-Dd56Ee", Made::FolderWithALinkOut, false},
                      Found{"UnlistedPartialArchiveOfAKilledRun", "DB.mdb.SPA.tmp-*", Made::KilledRunsUnlistedArchive,
                            false},
                      Found{"FileNamedLikeAnExportsTemporary", "DB.mdb.csv.tmp-a1B2c3", Made::File, false},
                      Found{"FolderNamedLikeAPaintingFolder", "quorl-print-Pt12Ab", Made::FolderWithALinkOut, false},
                      Found{"UsersFileWhereADeadRunsExportWas", "DB.mdb.csv.tmp-*", Made::KilledExportsFileReplaced,
                            false},
                      Found{"LinkWhereADeadRunsExportWas", "DB.mdb.csv.tmp-*",
                            Made::KilledExportsFileReplacedByALink, false},
                      // Lines put into the list by hand: the list alone never decides.
                      Found{"ListedFileOfItsOwnBirth", "out.csv.tmp-a1B2c3", Made::File, true, false, "x",
                            Listed::Exactly},
                      Found{"ListedFolderWithALinkOut", "quorl-maintenance-Ls56Tu", Made::FolderWithALinkOut, true,
                            false, {}, Listed::Exactly},
                      Found{"ListedDatabase", "DB.mdb", Made::Existing, false, false, {}, Listed::Exactly},
                      Found{"ListedLetterOfAnotherName", "letter.odt", Made::File, false, false, "Dear",
                            Listed::Exactly},
                      Found{"ListedFolderOfAnotherName", "letters", Made::FolderWithALinkOut, false, false, {},
                            Listed::Exactly},
                      Found{"ListedFileWithBirthTimeZero", "out.csv.tmp-b2C3d4", Made::File, false, false, "x",
                            Listed::BirthZero},
                      Found{"ListedFileOfAnotherBirth", "out.csv.tmp-c3D4e5", Made::File, false, false, "x",
                            Listed::OtherBirth},
                      Found{"ListedInAListOfAnotherUser", "out.csv.tmp-d4E5f6", Made::File, false, false, "x",
                            Listed::Exactly, ListPlace::ListOfAnotherUser},
                      Found{"ListedInASettingsFolderOthersMayWrite", "out.csv.tmp-e5F6g7", Made::File, false, false,
                            "x", Listed::Exactly, ListPlace::FolderOthersMayWrite},
                      Found{"ListedFolderWithAMountInside", "quorl-print-Mt12Pq", Made::FolderWithAMountInside, false,
                            false, {}, Listed::Exactly},
                      // A run killed after writing its entry, before it could tell its file.
                      Found{"EmptyFileOfARunKilledBeforeItKnewIt", "out.pdf.tmp-f6G7h8", Made::File, true, false, {},
                            Listed::WithoutIdentity},
                      Found{"EmptyFolderOfARunKilledBeforeItKnewIt", "quorl-print-Kb12Cd", Made::EmptyFolder, true,
                            false, {}, Listed::WithoutIdentity},
                      Found{"UsersFileUnderAnEntryWithoutIdentity", "out.pdf.tmp-g7H8i9", Made::File, false, false,
                            "the user's", Listed::WithoutIdentity},
                      Found{"FileBornBeforeItsEntryWithoutIdentity", "out.pdf.tmp-h8I9j0", Made::File, false, false,
                            {}, Listed::WithoutIdentityAfterBirth}),
    [](const auto &info) { return std::string(info.param.name); });

// A pipe where the safety copy's partial file goes: opened, it would wait for good.
struct Blocked {
    const char *name;
    void (MaintenanceFilesTest::*prepare)();   // before the pipe is made; may be null
    // Compact asks for no file, so its dialog is not scripted.
    bool choosesArchive;
    void (*command)();
};

void PrintTo(const Blocked &b, std::ostream *out) { *out << b.name; }

class PipeForThePartialFile : public MaintenanceFilesTest, public ::testing::WithParamInterface<Blocked> {};

TEST_P(PipeForThePartialFile, IsRefusedAtOnceByNameAndTheDatabaseIsLeftAlone)
{
    if (GetParam().prepare)
        (this->*GetParam().prepare)();
    const QString pipe = safetyCopyPath(databasePath()) + QStringLiteral(".part");
    makeFifo(pipe);
    const QByteArray bytes = readFile(databasePath());
    if (GetParam().choosesArchive)
        expectFileDialog(archive());
    // The message shown must name the pipe.
    expectMessage(pipe, ui::vbOK);

    EXPECT_FALSE(waitedOnFifo(pipe, [&] {
        GetParam().command();
        try {
            // Building the partial file must throw, with a message that names the pipe.
            const PartialFile part(safetyCopyPath(databasePath()));
            ADD_FAILURE() << "the safety copy was begun in a pipe";
        } catch (const std::runtime_error &error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(pipe)) << error.what();
        }
    }));
    // The pipe is still a pipe and the database's bytes have not changed.
    EXPECT_EQ(entryFingerprint(pipe), QStringLiteral("pipe"));
    EXPECT_TRUE(readFile(databasePath()) == bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PipeForThePartialFile,
    ::testing::Values(Blocked{"Backup", nullptr, true, [] { BackupDatabaseCommand(); }},
                      Blocked{"Restore", &MaintenanceFilesTest::backup, true, [] { RestoreDatabaseCommand(nullptr); }},
                      Blocked{"Compact", nullptr, false, &CompactDatabaseCommand}),
    [](const auto &info) { return std::string(info.param.name); });

// The rename is written in the archive's folder: unsynced, a power cut brings back
// the old archive under the name.
TEST_F(MaintenanceFilesTest, BackupSyncsTheArchivesFolderOnceTheArchiveIsInPlace)
{
    const QString folder = QFileInfo(worldDir()).canonicalFilePath();
    // Watching the archive's name tells, for each sync, whether the rename had happened yet.
    startRecording(folder + QStringLiteral("/SPA_08122026.SPA"));
    backup();
    const std::vector<Sync> synced = syncs();

    // The first sync of the partial archive in the archive's folder.
    const auto part = std::find_if(synced.begin(), synced.end(), [&](const Sync &sync) {
        return QString::fromStdString(sync.path).startsWith(folder + QStringLiteral("/SPA_08122026.SPA.tmp-"));
    });
    ASSERT_NE(part, synced.end()) << "the archive library's syncs are not seen";
    // The partial file must be synced before the name exists, and a later sync of the folder must
    // be made once it does.
    EXPECT_TRUE(std::any_of(part, synced.end(), [&](const Sync &sync) {
        return !part->watchedThere && sync.path == folder.toStdString() && sync.watchedThere;
    }));
}

// Once renamed, the archive is there: a disk error after that says so, never that none was made.
TEST_F(MaintenanceFilesTest, BackupWhoseFolderSyncFailsSaysTheArchiveWasWritten)
{
    // Every sync of the archive's folder fails with EIO, including the one after the rename.
    failSyncsOf(worldDir());
    expectFileDialog(archive());
    expectMessage(QStringLiteral("\"%1\" was written, but the disk reported an error").arg(archive()), ui::vbOK);
    BackupDatabaseCommand();
    EXPECT_TRUE(QFile::exists(archive()));
    ASSERT_FALSE(messages().isEmpty());
    // Said once, with the disk's own reason.
    const QString told = messages().last().prompt;
    EXPECT_EQ(told.count(QStringLiteral("was written")), 1) << qPrintable(told);
    // The message includes the system's text for EIO.
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << qPrintable(told);
    EXPECT_EQ(eventLog().count(QStringLiteral("was written, but the disk reported an error")), 1)
        << qPrintable(eventLog());
}

} // namespace
} // namespace quorl
