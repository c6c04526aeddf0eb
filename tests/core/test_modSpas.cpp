/*
 * Tests the maintenance commands against a world database. Backup packs it into an .SPA archive
 * chosen in a file dialog. Restore checks an archive, keeps a safety copy and copies the unpacked
 * database in. Compact rebuilds the file. Helper processes stand in for other instances that hold,
 * lock or keep saving to the same file while a command runs. Small tmpfs mounts and a per-process
 * file size limit stand in for full or read-only disks. Each command's event records empty details
 * on success, "Aborted" on cancel, or "Error: " and the reason. File dialogs and boxes are
 * answered from queued expectations.
 */
#include "core/modSpas.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <random>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTimer>

#include "core/ctlProgressBar.h"
#include "core/frmBackup.h"
#include "core/frmCompact.h"
#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "core/modttgz_api.h"
#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/paths/FreeSpace.h"
#include "platform/text/Text.h"
#include "core/MaintenanceWorld.h"
#include "support/HostileFiles.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

// A second instance holding the file open, reading and writing when asked.
class OtherInstance : public HelperProcess {
public:
    // Starts the helper in its "hold" mode on the same database file.
    explicit OtherInstance(const QString &dbPath)
        : HelperProcess("hold", dbPath)
    {
    }
    ~OtherInstance()
    {
        // The helper is told to quit and waited for, so it cannot outlive the test or keep the
        // world's files open.
        send(QStringLiteral("quit"));
        waitForExit();
    }
    // Sends one command and returns its one-line answer.
    QString ask(const QString &command)
    {
        send(command);
        // Blocks until the helper's reply, which is "ok" for the commands used here.
        return nextLine();
    }
    // The helper answers "names" with one line of customer names separated by commas.
    QStringList names() { return ask(QStringLiteral("names")).split(QLatin1Char(',')); }
    // Sends one command without waiting for its answer, which answer() reads later.
    void post(const QString &command)
    {
        send(command);
        // Flushed, so the helper gets the command at once while the caller carries on; the reply
        // is read later with answer().
        flush();
    }
    QString answer() { return nextLine(); }
};

// Another program saving one customer after another, each save it was told succeeded
// read back by name as it goes.
class SavingInstance : public HelperProcess {
public:
    // The "save" mode writes one line beginning "saved " for each save the helper was told
    // succeeded.
    explicit SavingInstance(const QString &dbPath)
        : HelperProcess("save", dbPath)
    {
    }
    // Waits until count more saves were confirmed; false when none comes in time.
    bool waitForSaves(int count)
    {
        // The target is fixed from the count already confirmed; any line that is not a save
        // confirmation ends the wait with false.
        for (const qsizetype wanted = m_confirmed.size() + count; m_confirmed.size() < wanted;) {
            const QString line = nextLine();
            if (!line.startsWith(QStringLiteral("saved ")))
                return false;
            m_confirmed += line;
        }
        return true;
    }
    // Stops the saving; every save that was confirmed.
    QStringList stop()
    {
        send(QStringLiteral("stop"));
        // After "stop", confirmations still in the pipe are gathered until the first other line,
        // so no confirmed save is left out.
        for (QString line = nextLine(); line.startsWith(QStringLiteral("saved ")); line = nextLine())
            m_confirmed += line;
        return m_confirmed;
    }

private:
    QStringList m_confirmed;
};

// A small file system of its own: full at a few kilobytes, or read-only. Needs root.
class SmallMount {
public:
    SmallMount(const QString &folder, bool readOnly)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        // A 32-kilobyte tmpfs; mounting needs root, so elsewhere mounted() is false and the tests
        // that need it skip.
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                            "size=32k") == 0;
    }
    ~SmallMount()
    {
        // A lazy unmount, so a file still open inside does not keep the mount in place.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

class MaintenanceTest : public MaintenanceWorld {
protected:
    // Rows whose names hardly compress, so the archive is tens of kilobytes.
    void addNoisyCustomers(int count)
    {
        // A fixed seed gives the same rows on every run; hex of random 32-bit numbers barely
        // compresses, which is what makes the archive tens of kilobytes.
        std::mt19937 random(11);
        // All the inserts go in one transaction, so the rows are committed together.
        DbConnection->BeginTrans();
        for (int i = 0; i < count; ++i)
            DbConnection->Execute(QStringLiteral("INSERT INTO Customer (Name, Notes) VALUES ('%1', '%2%3%4')")
                                      .arg(random(), 0, 16)
                                      .arg(random(), 0, 16)
                                      .arg(random(), 0, 16)
                                      .arg(random(), 0, 16));
        DbConnection->CommitTrans();
    }
    QStringList names() { return customerNames(*DbConnection); }
    // The default is the archive name carrying the world's day, 8 December 2026.
    QString archivePath(const char *name = "SPA_08122026.SPA") const
    {
        return worldDir() + QLatin1Char('/') + QLatin1String(name);
    }
    void backupTo(const QString &archive)
    {
        // The dialog's answer is queued before the command, which then finds it waiting.
        expectFileDialog(archive);
        expectMessage(QStringLiteral("Database backuped"), ui::vbOK);
        BackupDatabaseCommand();
    }
    QString eventLog() const
    {
        bool ok = false;
        // An unreadable or absent log gives an empty string, so hasEvent is then false instead of
        // the test stopping.
        const QString text = text::readAnsiFile(EventLogPath, &ok);
        return ok ? text : QString();
    }
    // The entry the command wrote: its event line followed by its details.
    bool hasEvent(const char *event, const QString &details) const
    {
        // Looks for the event line followed directly by the details. Passing "\r\n" as details
        // checks for an entry with no detail line, such as "[Database backup performed]\r\n\r\n".
        return eventLog().contains(QStringLiteral("[%1]\r\n%2").arg(QLatin1String(event), details));
    }
};

TEST_F(MaintenanceTest, BackupThenRestoreBringsBackTheRowsClosesTheChildWindowsAndKeepsABak)
{
    addCustomers({"Smith", "O'Brien"});
    backupTo(archivePath());
    // A successful backup writes its event with no details.
    EXPECT_TRUE(hasEvent("Database backup performed", QStringLiteral("\r\n")));
    addCustomers({"Jones"});
    QMdiArea area;
    // One open child window, which the restore must close because it would still show the replaced
    // rows.
    area.addSubWindow(new QWidget)->show();

    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("Database restored"), ui::vbOK);
    RestoreDatabaseCommand(&area);

    EXPECT_TRUE(area.subWindowList().isEmpty()) << "a child window still shows the replaced rows";
    ASSERT_TRUE(DbConnection->isOpen());
    EXPECT_EQ(names(), (QStringList{"Smith", "O'Brien"}));
    EXPECT_TRUE(hasEvent("Database restore performed", QStringLiteral("\r\n")));
    // The safety copy must hold the database as it was just before the restore, Jones included.
    auto bak = OpenConnection(safetyCopyPath(databasePath()), QString(), 500);
    ASSERT_TRUE(bak);
    EXPECT_EQ(customerNames(*bak), (QStringList{"Smith", "O'Brien", "Jones"}));
}

// The live database, changed by sql and then by damage, packed as the archive.
void archiveChangedDatabase(const QString &archive, const char *sql, const std::function<void(QByteArray &)> &damage = {})
{
    // The live file is copied beside the archive, so the live database itself stays untouched.
    const QString copy = archive + QStringLiteral(".db");
    db::copyDatabaseFile(DbConnection->databasePath(), copy);
    OpenConnection(copy, QString(), 500)->Execute(QString::fromUtf8(sql));
    // Damage, when given, rewrites the copy's raw bytes after the SQL has run.
    if (damage) {
        QByteArray bytes = readFile(copy);
        damage(bytes);
        writeFile(copy, bytes);
    }
    // Packed with the program's own password, so only the contents make the archive bad.
    ASSERT_EQ(Zcompress(copy, archive, defaultArchivePassword(), -1), 0);
}

constexpr quint64 kTwoGigabytes = quint64(2) << 30;
constexpr quint64 kMegabyte = quint64(1) << 20;
// The 16-byte SQLite header string, its final NUL byte included.
const QByteArray kDatabaseHeader("SQLite format 3\0", 16);

// While it lives, no file this process writes grows beyond the limit: a write past it
// fails, as on a full disk, so a test that unpacks too much fails instead of filling
// the disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(quint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // test process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // The soft limit cannot be set above the hard one, so the requested size is capped at it,
        // and the hard limit is kept.
        const rlimit limit{std::min<rlim_t>(bytes, m_before.rlim_max), m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        // The earlier limit and signal handler are put back, so later tests are unaffected.
        std::signal(SIGXFSZ, m_handler);
    }
    // Not copyable, so the earlier limit is restored exactly once.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

struct BadArchive {
    const char *name;
    // Makes the archive from a good one (and the world's folder for extra files).
    std::function<void(const QString &good, const QString &bad)> make;
    // Expected within the error box's text.
    const char *message;
    // When true, TMPDIR is pointed at a 32-kilobyte tmpfs, and the case skips without root.
    bool smallTemporaryFolder = false;
    // Far below what a bomb would unpack to: only a refusal at its first bytes passes.
    quint64 fileSizeLimit = 16 * kMegabyte;
};

void PrintTo(const BadArchive &c, std::ostream *out) { *out << c.name; }

class RestoreOfBadArchive : public MaintenanceTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(RestoreOfBadArchive, LeavesTheDatabaseAndTheEarlierSafetyCopyByteForByteAndShowsAnError)
{
    // The good archive holds Smith alone.
    addCustomers({"Smith"});
    backupTo(archivePath("good.SPA"));
    const QString bak = safetyCopyPath(databasePath());
    // A fresh safety copy, taken now, whose bytes must survive the failed restore.
    db::copyDatabaseFile(databasePath(), bak);
    const QByteArray earlierBak = readFile(bak);
    addCustomers({"Jones"});
    GetParam().make(archivePath("good.SPA"), archivePath("bad.SPA"));
    // Taken after make, since some cases change the live database while making the bad archive.
    const QByteArray before = readFile(databasePath());
    // Mounted in every case, but TMPDIR points at it only when the case asks.
    SmallMount smallTemporaryFolder(worldDir() + QStringLiteral("/tmp"), false);
    if (GetParam().smallTemporaryFolder) {
        if (!smallTemporaryFolder.mounted())
            GTEST_SKIP() << "needs root: no tmpfs can be mounted here";
        setVariable("TMPDIR", worldDir() + QStringLiteral("/tmp"));
    }

    QMdiArea area;
    area.addSubWindow(new QWidget)->show();

    expectFileDialog(archivePath("bad.SPA"));
    expectMessage(QString::fromUtf8(GetParam().message), ui::vbOK);
    {
        const FileSizeLimit limit(GetParam().fileSizeLimit);
        // The size limit lifts when this block ends, before the files are read back.
        EXPECT_FALSE(waitedOnFifo(archivePath("bad.SPA"), [&] { RestoreDatabaseCommand(&area); }));
    }
    // Exactly two boxes must be shown, and the second, the error, must not name a temporary file.
    ASSERT_EQ(messages().size(), 2);
    for (const char *temporary : {"restored.db", ".part"})
        EXPECT_FALSE(messages().at(1).prompt.contains(QLatin1String(temporary))) << "names a temporary file";

    EXPECT_TRUE(readFile(databasePath()) == before);
    EXPECT_TRUE(readFile(bak) == earlierBak) << "the earlier safety copy was replaced";
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(names(), (QStringList{"Smith", "Jones"}));
    EXPECT_TRUE(hasEvent("Database restore performed", QStringLiteral("Error: ")));
    // The event's text is the box's message without the leading "Can't add ".
    EXPECT_TRUE(eventLog().contains(QString::fromUtf8(GetParam().message).remove(QStringLiteral("Can't add "))));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RestoreOfBadArchive,
    ::testing::Values(
        BadArchive{"Truncated", [](const QString &good, const QString &bad) {
                       // The last 100 bytes are cut off.
                       writeFile(bad, readFile(good).chopped(100)); }, "Can't add Read error"},
        BadArchive{"OneByteChanged", [](const QString &good, const QString &bad) {
                       QByteArray bytes = readFile(good);
                       // One bit of the middle byte is flipped.
                       bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
                       writeFile(bad, bytes); }, "Can't add Read error"},
        BadArchive{"EmptyFile", [](const QString &, const QString &bad) { writeFile(bad, QByteArray()); },
                   "Can't add Read error"},
        BadArchive{"TextFileRenamed", [](const QString &, const QString &bad) {
                       writeFile(bad, "Name,Town\r\nSmith,Brighton\r\n"); }, "Can't add Read error"},
        BadArchive{"WrongPassword", [](const QString &, const QString &bad) {
                       const QString copy = bad + QStringLiteral(".db");
                       db::copyDatabaseFile(DbConnection->databasePath(), copy);
                       // A sound archive, but packed with another password than the program's.
                       ASSERT_EQ(Zcompress(copy, bad, QStringLiteral("8"), -1), 0); }, "Can't add Read error"},
        BadArchive{"SoundArchiveOfNoDatabase", [](const QString &, const QString &bad) {
                       writeFile(bad + QStringLiteral(".txt"), "just some text");
                       // A sound archive with the right password, holding a text file instead of a
                       // database.
                       ASSERT_EQ(Zcompress(bad + QStringLiteral(".txt"), bad, defaultArchivePassword(), -1), 0); },
                   "bad.SPA\" holds no database of this program"},
        BadArchive{"DatabaseWithOtherTables", [](const QString &, const QString &bad) {
                       archiveChangedDatabase(bad, "CREATE TABLE Invoice (Total DOUBLE); DROP TABLE Customer"); },
                   "bad.SPA\" holds no database of this program: the table \"Customer\" is missing"},
        BadArchive{"ColumnDropped", [](const QString &, const QString &bad) {
                       archiveChangedDatabase(bad, "ALTER TABLE Berth DROP COLUMN Notes"); },
                   "holds no database of this program: the table \"Berth\" lacks the column \"Notes\""},
        BadArchive{"PlantedTrigger", [](const QString &, const QString &bad) {
                       archiveChangedDatabase(bad, "CREATE TRIGGER WipeBookings AFTER INSERT ON Customer "
                                                   "BEGIN DELETE FROM Booking; END"); },
                   "holds no database of this program: the trigger \"WipeBookings\" is not one of the program's."},
        BadArchive{"ProgramTriggerRewritten", [](const QString &, const QString &bad) {
                       archiveChangedDatabase(bad, "DROP TRIGGER CustomerClubMemberInsert; "
                                                   "CREATE TRIGGER CustomerClubMemberInsert AFTER INSERT ON Customer "
                                                   "BEGIN DELETE FROM Booking; END"); },
                   "program: the trigger \"CustomerClubMemberInsert\" is not one of the program's."},
        BadArchive{"PlantedView", [](const QString &, const QString &bad) {
                       archiveChangedDatabase(bad, "CREATE VIEW Everyone AS SELECT * FROM Customer"); },
                   "holds no database of this program: the view \"Everyone\" is not one of the program's."},
        BadArchive{"SafetyCopyDoesNotFitTheDisk", [](const QString &good, const QString &bad) {
                       QFile::copy(good, bad);
                       // The bad archive is the good one, so only the safety copy can fail. Each
                       // of the two rows grows to two megabytes of hex, bigger than the
                       // one-megabyte file size limit this case sets.
                       DbConnection->Execute(QStringLiteral("UPDATE Customer SET Notes = hex(randomblob(%1))")
                                                 .arg(kMegabyte)); },
                   "The database cannot be copied to the safety copy \"", false, kMegabyte},
        BadArchive{"DatabaseDamagedInside", [](const QString &, const QString &bad) {
                       // A row of 1800 hex characters per BerthType row, then 1024 bytes ending
                       // 1024 bytes before the end of the file overwritten with 'x'.
                       archiveChangedDatabase(bad, "INSERT INTO Customer (Name) SELECT hex(zeroblob(900)) FROM BerthType",
                                              [](QByteArray &b) { b.replace(b.size() - 2048, 1024, QByteArray(1024, 'x')); }); },
                   "bad.SPA\" is no sound database"},
        BadArchive{"TwoGigabytesOfZeros", [](const QString &, const QString &bad) {
                       writeBombArchive(bad, QByteArray(), kTwoGigabytes, kTwoGigabytes); },
                   "bad.SPA\" holds no database of this program"},
        BadArchive{"DatabaseHeaderAndTwoGigabytesInANearlyFullTemporaryFolder", [](const QString &, const QString &bad) {
                       // The declared size of 2 GiB plus 16 bytes is 2048 MB and 16 bytes, rounded
                       // up to the 2049 MB in the message.
                       writeBombArchive(bad, kDatabaseHeader, kTwoGigabytes, kTwoGigabytes + 16); },
                   "not enough free space in the temporary folder (2049 MB needed)", true},
        BadArchive{"DeclaresAPetabyte", [](const QString &, const QString &bad) {
                       // 2 to the 50th bytes declared is 2 to the 30th MB, the 1073741824 MB in
                       // the message.
                       writeBombArchive(bad, kDatabaseHeader, 1 << 20, quint64(1) << 50); },
                   "bad.SPA\" cannot be unpacked: not enough free space in the temporary folder (1073741824 MB needed)"},
        BadArchive{"Fifo", [](const QString &, const QString &bad) {
                       // A FIFO under the archive's name: the restore must call it no archive
                       // instead of blocking on a read.
                       ASSERT_EQ(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0); },
                   "bad.SPA\" is no archive"}),
    [](const auto &info) { return std::string(info.param.name); });

class RestoreOfGoodArchive : public MaintenanceTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RestoreOfGoodArchive, BringsBackItsRowsInTheProgramsJournalMode)
{
    addCustomers({"Smith"});
    archiveChangedDatabase(archivePath(), GetParam());
    addCustomers({"Jones"});
    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("Database restored"), ui::vbOK);
    RestoreDatabaseCommand(nullptr);
    EXPECT_EQ(names(), QStringList{"Smith"});
    // Byte 18 of an SQLite header is the write version, 1 for a rollback journal and 2 for WAL, so
    // a WAL archive must come back in the program's rollback mode.
    EXPECT_EQ(readFile(databasePath()).at(18), 1) << "the live file took the archive's journal mode";
    EXPECT_TRUE(hasEvent("Database restore performed", QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Archives, RestoreOfGoodArchive,
                         ::testing::Values("PRAGMA journal_mode=WAL",
                                           "CREATE TABLE Extra (Note TEXT); ALTER TABLE Customer ADD COLUMN Nickname TEXT"),
                         [](const auto &info) { return info.index == 0 ? "InWalMode" : "WithMoreTablesAndColumns"; });

// Clicks "&Cancel" of the progress window as soon as the library lets events run.
void clickCancelWhenShown()
{
    // A zero-delay timer runs at the first event processing, which happens while the command is
    // working; the click happens only if the progress window exists at that moment.
    QTimer::singleShot(0, [] {
        if (frmBackup *progress = backupProgressWindow())
            progress->btnPrekid->click();
    });
}

TEST_F(MaintenanceTest, AbortedRestoreLeavesTheDatabaseAndSaysSoInTheEvent)
{
    addCustomers({"Smith"});
    backupTo(archivePath());
    addCustomers({"Jones"});
    const QByteArray before = readFile(databasePath());

    expectFileDialog(archivePath());
    // Yes to the cancel question makes the restore abort.
    expectMessage(QStringLiteral("Do you really want to cancel current operation"), ui::vbYes);
    clickCancelWhenShown();
    RestoreDatabaseCommand(nullptr);

    EXPECT_TRUE(readFile(databasePath()) == before);
    EXPECT_TRUE(hasEvent("Database restore performed", QStringLiteral("Aborted\r\n")));
    // Even after an abort, the progress window is gone.
    EXPECT_EQ(backupProgressWindow(), nullptr);
}

enum class Command { Backup, Restore };

struct CancelCase {
    const char *name;
    Command command;
    // Cancel is clicked once the bar has reached here: the start of the step.
    double barAt;
    // Whether the command ends as aborted; otherwise it must finish as usual.
    bool aborts;
    bool greyed = false;       // Cancel is greyed when clicked: the restore holds the database
    bool otherSaves = false;   // another program saves when Cancel is clicked
    // Each megabyte adds 1024 rows of 1024 hex characters.
    int megabytes = 0;         // the database's size beyond its two customers
};

void PrintTo(const CancelCase &c, std::ostream *out) { *out << c.name; }

class CancelDuringStep : public MaintenanceTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelDuringStep, AbortsWithEverythingAsItWasUntilTheLiveFileIsWritten)
{
    addCustomers({"Smith"});
    if (GetParam().megabytes)
        DbConnection->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                             "INSERT INTO Customer (Name, Notes) SELECT 'Smith', hex(randomblob(512)) "
                                             "FROM n")
                                  .arg(GetParam().megabytes * 1024));
    backupTo(archivePath());
    addCustomers({"Jones"});
    // Removed beforehand, so a cancel during the safety-copy step can be shown to leave none
    // behind.
    QFile::remove(safetyCopyPath(databasePath()));
    const QByteArray before = readFile(databasePath());
    const QStringList namesBefore = names();
    std::optional<OtherInstance> other;
    if (GetParam().otherSaves)
        other.emplace(databasePath());

    bool clicked = false;
    bool greyed = false;
    QTimer watcher;
    // The zero-interval timer checks the window on each pass of the event loop and clicks only
    // once. It first records whether Cancel was already greyed and, with another program present,
    // sends its insert just before the click.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        frmBackup *progress = backupProgressWindow();
        if (!clicked && progress && progress->ctlProgressBar1->Value() >= GetParam().barAt) {
            greyed = !progress->btnPrekid->isEnabled();
            if (other)
                other->post(QStringLiteral("insert Other"));
            progress->btnPrekid->click();
            clicked = true;
        }
    });
    watcher.start(0);
    const bool backup = GetParam().command == Command::Backup;
    // A backup goes to a new name; a restore reads the archive just made.
    expectFileDialog(archivePath(backup ? "new.SPA" : "SPA_08122026.SPA"));
    expectMessage(GetParam().aborts ? QStringLiteral("Do you really want to cancel current operation")
                                    : QStringLiteral("Database restored"),
                  GetParam().aborts ? ui::vbYes : ui::vbOK);
    if (backup)
        BackupDatabaseCommand();
    else
        RestoreDatabaseCommand(nullptr);

    EXPECT_TRUE(clicked);
    EXPECT_EQ(greyed, GetParam().greyed);
    EXPECT_EQ(backupProgressWindow(), nullptr);
    if (!GetParam().aborts) {
        // A restore that finishes brings back every name but the last, Jones, added after the
        // backup.
        const QStringList restored = namesBefore.mid(0, namesBefore.size() - 1);
        if (!other) {
            EXPECT_EQ(names(), restored);
            return;
        }
        // The other program's save, sent while the restore held the database, must succeed once
        // the restore lets go.
        EXPECT_EQ(other->answer(), QStringLiteral("ok")) << "the other program's save waited past its busy time";
        // Its row must come after the restored ones, so it was written after the copy-in and was
        // not overwritten by it.
        EXPECT_EQ(names(), restored + QStringList{"Other"}) << "the save did not land after the copy-in";
        return;
    }
    EXPECT_TRUE(readFile(databasePath()) == before);
    EXPECT_EQ(names(), namesBefore);
    EXPECT_TRUE(hasEvent(backup ? "Database backup performed" : "Database restore performed",
                         QStringLiteral("Aborted\r\n")));
    EXPECT_FALSE(QFile::exists(archivePath("new.SPA")));
    for (const QString &folder : {worldDir(), QFileInfo(databasePath()).absolutePath()}) {
        // Partial and temporary files must be gone from both the archive's folder and the
        // database's folder.
        const QStringList litter = QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("*.tmp-*")});
        EXPECT_TRUE(litter.isEmpty()) << litter.join(QLatin1Char(' ')).toStdString();
    }
    // A cancel right at the start of the safety-copy step must leave no partial safety copy.
    if (!backup && GetParam().barAt == kRestoreSafetyCopyPart.from) {
        EXPECT_FALSE(QFile::exists(safetyCopyPath(databasePath())));
    }
}

// Once the copy-in is reached, Cancel is greyed, nothing is asked and the restore completes,
// whether the click comes at the step's start or one point into it.
INSTANTIATE_TEST_SUITE_P(
    Steps, CancelDuringStep,
    ::testing::Values(CancelCase{"BackupCopy", Command::Backup, kBackupCopyPart.from, true},
                      CancelCase{"RestoreSafetyCopy", Command::Restore, kRestoreSafetyCopyPart.from, true},
                      CancelCase{"RestoreCheck", Command::Restore, kRestoreCheckPart.from, true},
                      CancelCase{"RestoreHeldBeforeCopyInAsksNothing", Command::Restore, kRestoreCopyInPart.from,
                                 false, true},
                      CancelCase{"RestoreCopyInIsNotStopped", Command::Restore, kRestoreCopyInPart.from + 1, false, true},
                      CancelCase{"RestoreHeldLetsAnotherProgramSaveAfterIt", Command::Restore,
                                 kRestoreCopyInPart.from, false, true, true},
                      // The pack runs beside the window: its bar moves, and Cancel is heard.
                      CancelCase{"BackupPack", Command::Backup, kBackupPackPart.from + 1, true, false, false, 16}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MaintenanceTest, CancelAnsweredNoLetsTheBackupFinish)
{
    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("Do you really want to cancel current operation"), ui::vbNo);
    // No lets the backup go on to its success box.
    expectMessage(QStringLiteral("Database backuped"), ui::vbOK);
    clickCancelWhenShown();
    BackupDatabaseCommand();
    EXPECT_TRUE(QFile::exists(archivePath()));
}

TEST_F(MaintenanceTest, CancelledFileDialogDoesNothing)
{
    // An empty answer stands for a cancelled dialog: no box is shown and no event is written.
    expectFileDialog(QString());
    BackupDatabaseCommand();
    expectFileDialog(QString());
    RestoreDatabaseCommand(nullptr);
    EXPECT_FALSE(eventLog().contains(QStringLiteral("Database backup performed")));
    EXPECT_FALSE(eventLog().contains(QStringLiteral("Database restore performed")));
}

TEST_F(MaintenanceTest, WorkOfAWindowInTheMiddleOfSavingIsNotRolledBack)
{
    // An open transaction on the program's own connection stands for a window that is in the
    // middle of saving.
    DbConnection->BeginTrans();
    addCustomers({"Being saved"});
    expectFileDialog(archivePath());
    // The backup is refused with a box rather than rolling back or committing the open work.
    expectMessage(QStringLiteral("still saving"), ui::vbOK);
    BackupDatabaseCommand();
    DbConnection->CommitTrans();
    // The row survives the refused backup and is committed once the window's save ends.
    EXPECT_EQ(names(), QStringList{"Being saved"});
    EXPECT_FALSE(QFile::exists(archivePath()));
}

struct RefusedBackupTarget {
    const char *name;
    // Makes what stands there and gives its path; "" when this machine cannot.
    QString (*make)(const QString &world, const QString &database);
    // Expected after the quoted path in both the box and the event.
    const char *why;
};

void PrintTo(const RefusedBackupTarget &c, std::ostream *os) { *os << c.name; }

QString besideTheDatabase(const QString &database, const char *name)
{
    return QFileInfo(database).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}

const RefusedBackupTarget kRefusedBackupTargets[] = {
    {"DB_mdb", [](const QString &, const QString &database) { return database; }, "is the database in use"},
    {"DB_bak", [](const QString &, const QString &database) { return besideTheDatabase(database, "DB.bak"); },
     "is the database in use"},
    {"DB_mdb_journal",
     [](const QString &, const QString &database) { return besideTheDatabase(database, "DB.mdb-journal"); },
     "is the database in use"},
    {"HardLinkOfTheDatabase",
     [](const QString &world, const QString &database) {
         const QString link = world + QStringLiteral("/linked.SPA");
         // A hard link is the database's own file under another name; an empty string means links
         // cannot be made here.
         return ::link(QFile::encodeName(database).constData(), QFile::encodeName(link).constData()) == 0 ? link
                                                                                                          : QString();
     },
     "is the database in use"},
    {"Device",
     [](const QString &world, const QString &) {
         return makeNullDevice(world + QStringLiteral("/null.SPA")) ? world + QStringLiteral("/null.SPA") : QString();
     },
     "is not a plain file"},
    {"Socket",
     [](const QString &world, const QString &) {
         const QString path = world + QStringLiteral("/socket.SPA");
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray name = QFile::encodeName(path);
         // The path must fit sun_path with room for the terminating NUL, which the zeroed address
         // supplies.
         if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
             return QString();
         std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
         // The socket file stays on disk after the descriptor is closed, and that file is what the
         // backup meets.
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
         ::close(fd);
         return bound ? path : QString();
     },
     "is not a plain file"},
};

class BackupOverTheDatabase : public MaintenanceTest, public ::testing::WithParamInterface<RefusedBackupTarget> {};

TEST_P(BackupOverTheDatabase, IsRefusedSayingWhyAndTheDatabaseKept)
{
    addCustomers({"Smith"});
    const QString target = GetParam().make(worldDir(), databasePath());
    // An empty path means the target could not be made, most often without root for a device.
    if (target.isEmpty())
        GTEST_SKIP() << (::geteuid() != 0 ? "needs root: making a device or binding a socket here"
                                          : "this machine cannot make the target");
    const QString why = QLatin1String(GetParam().why);
    const QByteArray before = readFile(databasePath());
    // Compared afterwards, to show the refused target was left as it was.
    const QString targetBefore = entryFingerprint(target);
    expectFileDialog(target);
    expectMessage(QStringLiteral("\"%1\" %2").arg(target, why), ui::vbOK);
    BackupDatabaseCommand();
    EXPECT_TRUE(readFile(databasePath()) == before);
    EXPECT_EQ(entryFingerprint(target), targetBefore);
    EXPECT_EQ(names(), QStringList{"Smith"});
    EXPECT_TRUE(hasEvent("Database backup performed", QStringLiteral("Error: \"%1\" %2").arg(target, why)));
}

INSTANTIATE_TEST_SUITE_P(Paths, BackupOverTheDatabase, ::testing::ValuesIn(kRefusedBackupTargets),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MaintenanceTest, ExistingArchiveIsReplacedOnlyWhenPlain)
{
    const struct {
        const char *name;
        std::function<void(const QString &)> make;
        bool replaceable;
    } cases[] = {
        {"nothing.SPA", [](const QString &) {}, true},
        {"plain.SPA", [](const QString &p) { writeFile(p, "old"); }, true},
        {"readonly.SPA", [](const QString &p) { writeFile(p, "old"); QFile::setPermissions(p, QFile::ReadOwner); }, false},
        {".hidden.SPA", [](const QString &p) { writeFile(p, "old"); }, false},
        {"folder.SPA", [](const QString &p) { QDir().mkpath(p); }, false},
        {"link.SPA", [this](const QString &p) { QFile::link(databasePath(), p); }, false},
    };
    for (const auto &c : cases) {
        const QString path = archivePath(c.name);
        c.make(path);
        EXPECT_EQ(PrepareArchiveTarget(path), c.replaceable) << c.name;
    }
    backupTo(archivePath("plain.SPA"));
    // A backup onto the plain file replaces its contents.
    EXPECT_NE(readFile(archivePath("plain.SPA")), QByteArray("old"));
    // As long a name as the file system takes, in letters of two bytes each.
    const QString longest = worldDir() + QLatin1Char('/') + QString(123, QChar(0xC4)) + QStringLiteral(".SPA");
    // 123 characters of two UTF-8 bytes each, plus ".SPA", make a 250-byte name.
    writeFile(longest, "old");
    backupTo(longest);
    EXPECT_NE(readFile(longest), QByteArray("old"));
}

TEST_F(MaintenanceTest, BackupToAFullOrReadOnlyDiskIsReportedNeverAsSuccess)
{
    // The rows make the archive bigger than the 32-kilobyte tmpfs.
    addNoisyCustomers(3000);
    for (const bool readOnly : {false, true}) {
        const QString folder = worldDir() + (readOnly ? QStringLiteral("/ro") : QStringLiteral("/full"));
        SmallMount mount(folder, readOnly);
        // Skipping inside the loop skips the whole test, both disks included.
        if (!mount.mounted())
            GTEST_SKIP() << "needs root: no tmpfs can be mounted here";
        const QString archive = folder + QStringLiteral("/SPA_08122026.SPA");
        expectFileDialog(archive);
        expectMessage(QStringLiteral("\"%1\" could not be written: %2")
                          .arg(archive, readOnly ? QStringLiteral("Read-only file system")
                                                 : QStringLiteral("No space left on device")),
                      ui::vbOK);
        BackupDatabaseCommand();
        // Nothing may be left on either disk after the failed write.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "read-only: " << readOnly;
        EXPECT_TRUE(hasEvent("Database backup performed", QStringLiteral("Error: \"%1\" could not be written").arg(archive)));
    }
}

TEST_F(MaintenanceTest, BackupWithAFullTemporaryFolderNamesTheFolderNotItsFile)
{
    addNoisyCustomers(3000);
    SmallMount mount(worldDir() + QStringLiteral("/tmp"), false);
    if (!mount.mounted())
        GTEST_SKIP() << "needs root: no tmpfs can be mounted here";
    // The backup's snapshot is made in TMPDIR, which is now too small for it.
    setVariable("TMPDIR", worldDir() + QStringLiteral("/tmp"));
    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("cannot be copied to the temporary folder: database or disk is full"), ui::vbOK);
    BackupDatabaseCommand();
    // The box names the temporary folder, not the snapshot file inside it.
    EXPECT_FALSE(messages().at(0).prompt.contains(QStringLiteral("snapshot.db")));
    EXPECT_FALSE(QFile::exists(archivePath()));
}

TEST_F(MaintenanceTest, SecondInstanceKeepsWorkingThroughRestoreAndCompact)
{
    addCustomers({"Smith"});
    backupTo(archivePath());
    OtherInstance other(databasePath());
    EXPECT_EQ(other.ask(QStringLiteral("insert Replaced by the restore")), QStringLiteral("ok"));

    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("Database restored"), ui::vbOK);
    RestoreDatabaseCommand(nullptr);
    // The other instance must see the restored rows at once, not the row it wrote before.
    EXPECT_EQ(other.names(), QStringList{"Smith"});
    EXPECT_EQ(other.ask(QStringLiteral("insert Other after restore")), QStringLiteral("ok"));
    addCustomers({"First after restore"});

    CompactDatabaseCommand();
    EXPECT_EQ(other.ask(QStringLiteral("insert Other after compact")), QStringLiteral("ok"));
    addCustomers({"First after compact"});

    // The order shows each connection's inserts taking turns across the restore and the compact,
    // none of them lost.
    const QStringList expected{"Smith", "Other after restore", "First after restore", "Other after compact",
                               "First after compact"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(other.names(), expected);
    EXPECT_NO_THROW(db::checkDatabaseFile(databasePath()));
}

TEST_F(MaintenanceTest, EverySaveOfAnotherProgramDuringARestoreIsInTheBakOrInTheRestoredDatabase)
{
    // Some megabytes, so that the restore's steps take a while.
    DbConnection->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO Customer (Name, Notes) SELECT hex(randomblob(8)), hex(randomblob(200)) FROM n"));
    backupTo(archivePath());
    SavingInstance other(databasePath());
    // The restore starts only once the other program is saving steadily.
    ASSERT_TRUE(other.waitForSaves(5));

    expectFileDialog(archivePath());
    expectMessage(QStringLiteral("Database restored"), ui::vbOK);
    RestoreDatabaseCommand(nullptr);
    ASSERT_TRUE(other.waitForSaves(5)) << "the other program cannot save after the restore";
    const QStringList confirmed = other.stop();

    const QStringList restored = names();
    auto bak = OpenConnection(safetyCopyPath(databasePath()), QString(), 500);
    ASSERT_TRUE(bak);
    const QStringList kept = customerNames(*bak);
    // A save confirmed before the copy-in may live only in the safety copy, one confirmed after it
    // only in the restored file; each must be in one of the two.
    QSet<QString> somewhere(restored.begin(), restored.end());
    somewhere.unite(QSet<QString>(kept.begin(), kept.end()));
    QStringList lost;
    for (const QString &name : confirmed)
        if (!somewhere.contains(name))
            lost += name;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << confirmed.size() << " confirmed saves lost: "
                                << lost.join(QStringLiteral(", ")).toStdString();
}

TEST_F(MaintenanceTest, CompactShrinksTheFileKeepsEveryRowAndTheBak)
{
    addNoisyCustomers(3000);
    // Deleting nine rows in ten leaves free pages, which the compact must give back.
    DbConnection->Execute(QStringLiteral("DELETE FROM Customer WHERE ID % 10 <> 0"));
    const QStringList before = names();
    const qint64 sizeBefore = QFileInfo(databasePath()).size();

    CompactDatabaseCommand();

    EXPECT_LT(QFileInfo(databasePath()).size(), sizeBefore / 2);
    EXPECT_EQ(names(), before);
    // The safety copy is the file as it was before the compact.
    EXPECT_EQ(QFileInfo(safetyCopyPath(databasePath())).size(), sizeBefore);
    EXPECT_TRUE(hasEvent("Database compacted", QStringLiteral("\r\n")));
}

TEST_F(MaintenanceTest, FailedCompactIsShownAndLogged)
{
    // With the file gone, the compact fails at once.
    QFile::remove(databasePath());
    expectMessage(QStringLiteral("does not exist"), ui::vbOK);
    CompactDatabaseCommand();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().at(0).title, QStringLiteral("Error!"));
    // 0x70 masks the icon bits of the button flags, which must hold the critical icon.
    EXPECT_EQ(messages().at(0).buttons & 0x70, int(ui::vbCritical));
    EXPECT_TRUE(hasEvent("Database compacted", QStringLiteral("Error: ")));
    // The error also reaches the message log, tagged with the menu handler's name.
    EXPECT_TRUE(readFile(programDir() + QStringLiteral("/message.log")).contains("mnuFileCompactDB_Click"));
}

TEST_F(MaintenanceTest, CompactKilledAtRandomMomentsLeavesASoundDatabaseWithEveryRow)
{
    // Large enough that the compact takes a good part of the helper's run.
    DbConnection->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO Customer (Name, Notes) SELECT hex(randomblob(4)), hex(randomblob(16)) FROM n"));
    DbConnection->Execute(QStringLiteral("DELETE FROM Customer WHERE ID % 2 = 0"));
    const QStringList rows = names();
    // Dropped, so the helpers are the only ones using the file.
    DbConnection.reset();

    const QStringList compact{QStringLiteral("compact"), databasePath()};
    QElapsedTimer clock;
    int fullRun = 0;
    {
        HelperProcess first(compact);   // "ready": the compact begins now
        clock.start();
        ASSERT_EQ(first.exitCode(30000), 0);
        // The length of a full run; the added millisecond keeps the modulo below from being zero.
        fullRun = int(clock.elapsed()) + 1;
    }

    // A fixed seed, so the same kill times come back when a round fails.
    std::mt19937 random(2026);
    for (int round = 0; round < 50; ++round) {
        {
            HelperProcess killed(compact);
            // The helper runs for a random 0 to fullRun - 1 milliseconds before it goes out of
            // scope at the end of this block.
            QThread::msleep(random() % fullRun);
        }

        auto connection = OpenConnection(databasePath(), QString(), 500);
        ASSERT_TRUE(connection) << "round " << round;
        auto check = connection->ExecuteQuery(QStringLiteral("PRAGMA integrity_check"));
        // After every interruption the file must pass SQLite's integrity check and hold exactly
        // the rows from before.
        ASSERT_EQ(check->value(0).toString(), QStringLiteral("ok")) << "round " << round;
        ASSERT_EQ(customerNames(*connection), rows) << "round " << round;
    }
}

class CompactWaitingForALock : public MaintenanceTest, public ::testing::WithParamInterface<bool> {};

// Another program holds the write lock the rebuild needs and gives it up only once
// the compact's dots have moved during the rebuild: a rebuild that kept the window's
// thread would wait out the busy time, the dots standing still, and fail.
TEST_P(CompactWaitingForALock, KeepsTheWindowRedrawingAndFinishesOnceItIsFree)
{
    const bool withSafetyCopy = GetParam();
    addCustomers({"Smith"});
    const QString bak = safetyCopyPath(databasePath());
    QFile::remove(bak);
    auto holder = OpenConnection(databasePath(), QString(), 500);
    ASSERT_TRUE(holder);
    holder->BeginTrans();
    // The uncommitted insert holds the write lock the rebuild needs.
    holder->Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Held')"));

    frmCompact window;
    window.Execute();
    // Only once the safety copy is in place is the rebuild the step that waits.
    QObject::connect(window.Timer1, &QTimer::timeout, [&] {
        // The commit can come only while Timer1 ticks, that is, while the window's event loop
        // keeps running during the compact. With a safety copy, it waits until that copy exists.
        if (holder->inTransaction() && (!withSafetyCopy || QFile::exists(bak)))
            holder->CommitTrans();
    });
    QString failure;
    // On failure, the reason is printed from failure.
    EXPECT_TRUE(CompactDatabase(databasePath(), withSafetyCopy, &failure)) << failure.toStdString();
    window.Destroy();

    EXPECT_FALSE(holder->inTransaction()) << "the dots never moved while the compact waited";
    EXPECT_EQ(names(), (QStringList{"Smith", "Held"}));
    // The safety copy exists exactly when one was asked for.
    EXPECT_EQ(QFile::exists(bak), withSafetyCopy);
    EXPECT_NO_THROW(db::checkDatabaseFile(databasePath()));
}

INSTANTIATE_TEST_SUITE_P(Steps, CompactWaitingForALock, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "WithSafetyCopy" : "WithoutSafetyCopy"; });

// A command meeting another program that holds the database exclusively for longer
// than the busy time: it says the database is in use, and nothing changes.
struct HeldCase {
    const char *name;
    const char *event;
    const char *chosen;   // the archive chosen in the file dialog; null when none is asked for
    // Runs the command under test.
    void (*run)();
};

void PrintTo(const HeldCase &c, std::ostream *out) { *out << c.name; }

class CommandMeetingAnExclusiveLock : public MaintenanceTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(CommandMeetingAnExclusiveLock, SaysTheDatabaseIsInUseAndChangesNothing)
{
    addCustomers({"Smith"});
    backupTo(archivePath());
    addCustomers({"Jones"});
    const QStringList before = names();
    const QByteArray archiveBefore = readFile(archivePath());
    OtherInstance other(databasePath());
    // From here the other program holds the database exclusively until it is told to unlock.
    ASSERT_EQ(other.ask(QStringLiteral("lock")), QStringLiteral("ok"));

    if (GetParam().chosen)
        expectFileDialog(archivePath(GetParam().chosen));
    expectMessage(QStringLiteral("in use by another program"), ui::vbOK);
    GetParam().run();
    // Unlocked, so the checks below run as usual.
    EXPECT_EQ(other.ask(QStringLiteral("unlock")), QStringLiteral("ok"));

    EXPECT_TRUE(eventLog().contains(QStringLiteral("[%1]\r\nError: ").arg(QLatin1String(GetParam().event))));
    EXPECT_FALSE(QFile::exists(archivePath("new.SPA")));
    // The existing archive keeps its bytes.
    EXPECT_EQ(readFile(archivePath()), archiveBefore);
    ASSERT_TRUE(DbConnection->isOpen());
    // Reopened while the lock was held, the connection still syncs a confirmed save
    // down to the folder from its first use on, as one opened at the start does.
    EXPECT_EQ(DbConnection->ExecuteQuery(QStringLiteral("PRAGMA synchronous"))->value(0).toInt(), 3);
    EXPECT_NE(DbConnection->ExecuteQuery(QStringLiteral("PRAGMA journal_mode"))->value(0).toString(),
              QStringLiteral("wal"));
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandMeetingAnExclusiveLock,
    ::testing::Values(HeldCase{"Backup", "Database backup performed", "new.SPA", [] { BackupDatabaseCommand(); }},
                      HeldCase{"Restore", "Database restore performed", "SPA_08122026.SPA",
                               [] { RestoreDatabaseCommand(nullptr); }},
                      HeldCase{"Compact", "Database compacted", nullptr, [] { CompactDatabaseCommand(); }}),
    [](const auto &info) { return std::string(info.param.name); });

struct FreeSpaceCase {
    const char *name;
    // The temporary folder's free space from the size the archive declares; nothing
    // when the system cannot tell it.
    std::function<std::optional<quint64>(quint64 declared)> freeSpace;
    // Expected within the box shown after the restore.
    const char *message;
};

void PrintTo(const FreeSpaceCase &c, std::ostream *out) { *out << c.name; }

class RestoreWithFreeSpace : public MaintenanceTest, public ::testing::WithParamInterface<FreeSpaceCase> {
protected:
    void TearDown() override
    {
        // Puts back the real free-space question for later tests.
        paths::setFreeSpaceQuestion({});
        MaintenanceTest::TearDown();
    }
};

TEST_P(RestoreWithFreeSpace, UnpacksOnlyWhatIsKnownToFit)
{
    addCustomers({"Smith"});
    backupTo(archivePath());
    addCustomers({"Jones"});
    quint64 declared = 0;
    // The uncompressed size the archive declares, which each case turns into a free space.
    ASSERT_EQ(ZoriginalSize(archivePath(), defaultArchivePassword(), &declared), 0);
    QStringList asked;
    // Records every folder asked about and answers from the case.
    paths::setFreeSpaceQuestion([&](const QString &folder) {
        asked += folder;
        return GetParam().freeSpace(declared);
    });

    expectFileDialog(archivePath());
    expectMessage(QString::fromUtf8(GetParam().message), ui::vbOK);
    RestoreDatabaseCommand(nullptr);

    // Free space is asked once, for a folder inside the system's temporary path.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).startsWith(QDir::tempPath())) << asked.at(0).toStdString();
    const bool restored = GetParam().message == std::string("Database restored");
    EXPECT_EQ(names(), restored ? QStringList{"Smith"} : (QStringList{"Smith", "Jones"}));
    EXPECT_TRUE(hasEvent("Database restore performed", restored ? QStringLiteral("\r\n") : QStringLiteral("Error: ")));
}

INSTANTIATE_TEST_SUITE_P(
    TemporaryFolders, RestoreWithFreeSpace,
    ::testing::Values(
        FreeSpaceCase{"Unknown", [](quint64) { return std::optional<quint64>(); },
                      "SPA_08122026.SPA\" cannot be unpacked: the free space in the temporary folder cannot be told."},
        FreeSpaceCase{"OneByteShort", [](quint64 declared) { return std::optional<quint64>(declared - 1); },
                      "SPA_08122026.SPA\" cannot be unpacked: not enough free space in the temporary folder"},
        FreeSpaceCase{"Exactly", [](quint64 declared) { return std::optional<quint64>(declared); },
                      "Database restored"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BackupProgressCallback, KeepsTheBarWithinItsRangeAndNeverAbortsUnasked)
{
    ShowBackupProgress();
    // total, done, the bar's value
    for (const auto &[total, done, value] : {std::tuple{100, 50, 50.0}, {0, 0, 100.0}, {10, 25, 100.0}, {10, -5, 0.0}}) {
        // Starts at 1, so a callback that did not set it would be caught.
        int32_t abort = 1;
        // Sets the bar to done as a percentage of total, clamped to 0 to 100: 50 of 100 gives 50,
        // 0 of 0 gives 100, 25 of 10 gives 100, and -5 of 10 gives 0.
        BackupProgressCallback(total, done, &abort);
        EXPECT_EQ(abort, 0);
        EXPECT_EQ(backupProgressWindow()->ctlProgressBar1->Value(), value) << total << "/" << done;
    }
    HideBackupProgress();
    // Hiding the window destroys it, so nothing is left for a later test to find.
    EXPECT_EQ(backupProgressWindow(), nullptr);
}

} // namespace
} // namespace quorl
