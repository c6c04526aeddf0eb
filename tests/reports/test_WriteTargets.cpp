#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include "core/modSpas.h"
#include "masterdata/MasterDataTest.h"
#include "platform/paths/Paths.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Services.h"
#include "reports/ReportPreview.h"
#include "reports/frmWizardMailList.h"
#include "reports/modExport.h"
#include "reports/modWebBookingPage.h"
#include "support/PrintedText.h"
#include "support/TestFiles.h"

// Every file the program writes to a name the user gives, against names that must
// never be written: the database in use by any of its spellings and by every other
// way the kernel reaches it (links, a bind mount, ".." after a linked folder), the
// files SQLite and the safety copy keep beside it, and entries that are no plain file.
// And names that must be written, however long or whatever the disk says after the rename.

// Every fsync of this test program passes through here, so that the folder a case
// names (its device, inode and error; none while the inode is 0) fails its sync as a
// file system or a failing disk would.
static std::atomic<dev_t> s_failingDevice{0};
static std::atomic<ino_t> s_failingInode{0};
static std::atomic<int> s_failingError{0};

extern "C" int fsync(int fd)
{
    struct stat st {};
    if (s_failingInode != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_ino == s_failingInode
        && st.st_dev == s_failingDevice) {
        errno = s_failingError;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace quorl {
namespace {

// What a target leaves to undo once the test ends, however it ends (a mount).
class Undo
{
public:
    ~Undo()
    {
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            (*step)();
    }
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }

private:
    std::vector<std::function<void()>> m_steps;
};

enum class Outcome {
    Refused,              // a message naming the file; it and its folder stay as they were
    EmptyName,            // the user is asked for a name; nothing is written anywhere
    Written,              // no message; the name, as read without its blanks, holds the new file
    WrittenWithDiskError, // as Written, and a message naming the file
};

struct TargetCase {
    const char *name;
    // Makes what stands there and gives the name the user types; "" when this machine cannot.
    QString (*make)(const QString &world, const QString &database, Undo &undo);
    Outcome expected = Outcome::Refused;
    // Where a writer that makes its file in the temporary folder first sees otherwise.
    std::optional<Outcome> expectedOfMadeAside = std::nullopt;
    const char *says = ""; // in the message too, whatever its letter case
    const char *neverSays = nullptr; // never in the message, whatever its letter case
};

struct WriterCase {
    const char *name;
    bool asksForFile; // through the shared file dialog, which answers with the name
    // Runs the writer as the user would, naming the file; true when it says it wrote.
    bool (*write)(const QString &name);
    const char *doneMessage = nullptr; // what it says when it wrote, if anything
    bool usesTemporaryFolder = false; // a PDF or archive, made in the temporary folder and then copied
};

void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.name; }
void PrintTo(const WriterCase &c, std::ostream *os) { *os << c.name; }

QString databaseFolder(const QString &database) { return QFileInfo(database).absolutePath(); }

// The data folder mounted a second time in the world; "" where mounting needs a root this is not.
QString boundDataFolder(const QString &world, const QString &database, Undo &undo)
{
    const QString mirror = world + "/mirror";
    QDir(world).mkdir("mirror");
    if (::geteuid() != 0
        || ::mount(QFile::encodeName(databaseFolder(database)).constData(), QFile::encodeName(mirror).constData(),
                   nullptr, MS_BIND, nullptr)
            != 0)
        return QString();
    undo.add([mirror] { ::umount2(QFile::encodeName(mirror).constData(), MNT_DETACH); });
    return mirror;
}

// A small file system of its own mounted at folder; false where mounting needs a root this is not.
bool smallDisk(const QString &folder, const char *options, Undo &undo)
{
    QDir().mkpath(folder);
    const QByteArray local = QFile::encodeName(folder);
    if (::geteuid() != 0 || ::mount("tmpfs", local.constData(), "tmpfs", 0, options) != 0)
        return false;
    undo.add([local] { ::umount2(local.constData(), MNT_DETACH); });
    return true;
}

// A small file system of its own at folder (options as mount takes them), holding what
// before() leaves there and then filled by fill(); "" where mounting needs a root this is not.
QString filledDisk(const QString &folder, const char *options, Undo &undo, const std::function<void()> &before,
                   const std::function<void(const QByteArray &local)> &fill)
{
    if (!smallDisk(folder, options, undo))
        return QString();
    if (before)
        before();
    fill(QFile::encodeName(folder));
    return folder;
}

// A disk with no block left.
QString fullDisk(const QString &folder, Undo &undo, const std::function<void()> &before = {})
{
    return filledDisk(folder, "size=256k", undo, before, [](const QByteArray &local) {
        const int filler = ::open((local + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'x');
        while (filler >= 0 && ::write(filler, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(filler);
    });
}

// Blocks to spare and no inode left: no new file can be made there.
QString diskWithoutInodes(const QString &folder, Undo &undo, const std::function<void()> &before = {})
{
    return filledDisk(folder, "size=256k,nr_inodes=16", undo, before, [](const QByteArray &local) {
        for (int index = 0;; ++index) {
            const int filler =
                ::open((local + "/filler" + QByteArray::number(index)).constData(), O_WRONLY | O_CREAT, 0600);
            if (filler < 0)
                break;
            ::close(filler);
        }
    });
}

// A whole PDF of an earlier print, which no failed one may replace.
const QByteArray kEarlierPdf = "%PDF-1.4\n" + QByteArray(120, ' ') + "\n%%EOF\n";

// The folder made at path fails its sync with error for as long as the case runs.
QString failingSyncFolder(const QString &path, int error, Undo &undo)
{
    struct stat st {};
    QDir().mkpath(path);
    ::stat(QFile::encodeName(path).constData(), &st);
    s_failingDevice = st.st_dev;
    s_failingError = error;
    s_failingInode = st.st_ino;
    undo.add([] { s_failingInode = 0; });
    return path + QStringLiteral("/list.out");
}

const TargetCase kTargets[] = {
    {"DatabaseByDriveCPathInOtherCase",
     [](const QString &, const QString &, Undo &) { return QStringLiteral("C:\\QUORLC\\DATA\\db.MDB"); }},
    {"DatabaseByRealPath", [](const QString &, const QString &database, Undo &) { return database; }},
    {"LinkToTheDatabase",
     [](const QString &world, const QString &database, Undo &) {
         return QFile::link(database, world + "/list.txt") ? world + "/list.txt" : QString();
     }},
    {"DatabaseJournal", [](const QString &, const QString &database, Undo &) { return database + "-journal"; }},
    {"DatabaseWalInOtherCase",
     [](const QString &, const QString &, Undo &) { return QStringLiteral("c:\\quorlc\\Data\\DB.MDB-WAL"); }},
    {"DatabaseSafetyCopy",
     [](const QString &, const QString &database, Undo &) {
         writeFile(databaseFolder(database) + "/DB.bak", readFile(database));
         return databaseFolder(database) + "/DB.bak";
     }},
    {"Fifo",
     [](const QString &world, const QString &, Undo &) {
         makeFifo(world + "/pipe.csv");
         return world + "/pipe.csv";
     }},
    {"DeviceFile",
     [](const QString &world, const QString &, Undo &) {
         return makeNullDevice(world + "/null.csv") ? world + "/null.csv" : QString();
     }},
    {"Folder",
     [](const QString &world, const QString &, Undo &) {
         return QDir(world).mkdir("folder.csv") ? world + "/folder.csv" : QString();
     }},
    {"LinkedFolderThenDotDot",
     [](const QString &world, const QString &database, Undo &) {
         // The kernel follows the link first: "exports/.." is the data folder, not the world.
         QDir(databaseFolder(database)).mkdir("Exports");
         return QFile::link(databaseFolder(database) + "/Exports", world + "/exports")
             ? world + "/exports/../DB.mdb"
             : QString();
     }},
    // The blank goes where the name is read: "out.csv" is written, the link stays.
    {"LinkWithATrailingBlank",
     [](const QString &world, const QString &database, Undo &) {
         return QFile::link(database, world + "/out.csv ") ? world + "/out.csv " : QString();
     },
     Outcome::Written},
    {"HardLinkToTheDatabase",
     [](const QString &world, const QString &database, Undo &) {
         const QString link = world + "/copy.mdb";
         return ::link(QFile::encodeName(database).constData(), QFile::encodeName(link).constData()) == 0 ? link
                                                                                                          : QString();
     }},
    {"DataFolderBoundElsewhere",
     [](const QString &world, const QString &database, Undo &undo) {
         const QString mirror = boundDataFolder(world, database, undo);
         return mirror.isEmpty() ? mirror : mirror + "/DB.mdb";
     }},
    {"DatabaseWalThroughTheBoundFolder",
     [](const QString &world, const QString &database, Undo &undo) {
         const QString mirror = boundDataFolder(world, database, undo);
         return mirror.isEmpty() ? mirror : mirror + "/db.mdb-wal";
     }},
    {"SafetyCopyUnderConstructionInOtherCase",
     [](const QString &, const QString &, Undo &) { return QStringLiteral("c:\\quorlc\\data\\db.BAK.PART"); }},
    {"LinkToTheJournalNotThereYet",
     [](const QString &world, const QString &database, Undo &) {
         return QFile::link(database + "-journal", world + "/notes.txt") ? world + "/notes.txt" : QString();
     }},
    {"ReadOnlyFile",
     [](const QString &world, const QString &, Undo &) {
         writeFile(world + "/kept.pdf", kEarlierPdf);
         QFile::setPermissions(world + "/kept.pdf", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         return world + "/kept.pdf";
     },
     Outcome::Refused, std::nullopt, "read-only"},
    // Taken as it stood, it named a file in the program folder.
    {"NameOfBlanks",
     [](const QString &, const QString &, Undo &) { return QDir().mkpath(paths::programFolder()) ? "   " : QString(); },
     Outcome::EmptyName},
    {"FullTargetDisk",
     [](const QString &world, const QString &, Undo &undo) {
         const QString disk = fullDisk(world + "/full", undo, [world] { writeFile(world + "/full/old.pdf", kEarlierPdf); });
         return disk.isEmpty() ? disk : disk + "/old.pdf";
     },
     Outcome::Refused, std::nullopt, "no space", "invalid filename"},
    // The writer's new file cannot even be made: still the disk's fault, not the name's.
    {"TargetDiskWithoutRoomForANewFile",
     [](const QString &world, const QString &, Undo &undo) {
         const QString disk =
             diskWithoutInodes(world + "/inodes", undo, [world] { writeFile(world + "/inodes/old.pdf", kEarlierPdf); });
         return disk.isEmpty() ? disk : disk + "/old.pdf";
     },
     Outcome::Refused, std::nullopt, "no space", "invalid filename"},
    {"FullTemporaryFolder",
     [](const QString &world, const QString &, Undo &undo) {
         const QString temporary = fullDisk(world + "/tmp", undo);
         if (temporary.isEmpty())
             return temporary;
         const QByteArray saved = qgetenv("TMPDIR");
         qputenv("TMPDIR", QFile::encodeName(temporary));
         undo.add([saved] { saved.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", saved); });
         writeFile(world + "/Outstanding.pdf", kEarlierPdf);
         return world + "/Outstanding.pdf";
     },
     Outcome::Written, Outcome::Refused, "temporary folder"},
    // 255 bytes, the most a name may have; its temporary name must fit too.
    {"LongAccentedName",
     [](const QString &world, const QString &, Undo &) { return world + "/a" + QString(125, QChar(0xE9)) + ".pdf"; },
     Outcome::Written},
    // A file system that cannot sync a folder: the rename is as safe as it gets there.
    {"FolderThatCannotBeSynced",
     [](const QString &world, const QString &, Undo &undo) { return failingSyncFolder(world + "/nosync", EINVAL, undo); },
     Outcome::Written},
    {"FolderSyncFailsAfterTheRename",
     [](const QString &world, const QString &, Undo &undo) { return failingSyncFolder(world + "/failing", EIO, undo); },
     Outcome::WrittenWithDiskError, std::nullopt, "was written"},
};

reports::ReportDocument smallDocument()
{
    reports::ReportDocument document;
    document.name = QStringLiteral("Outstanding");
    reports::ReportCell cell;
    cell.text = QStringLiteral("Smith");
    document.body.append(reports::ReportBand().line({cell}));
    return document;
}

const WriterCase kWriters[] = {
    {"MailingList", false,
     [](const QString &name) {
         bool leftOpen = false;
         onModal<frmWizardMailList>(
             [&name](frmWizardMailList &w) {
                 w.cmdNext->click();
                 w.txtFileName->setText(name);
                 w.cmdNext->click();
                 if (w.currentPage() == 2)
                     w.cmdNext->click();
             },
             &leftOpen);
         frmWizardMailList wizard;
         wizard.Display();
         return !leftOpen;
     }},
    {"CustomerExport", true, [](const QString &) { return ExportCustomers() == ExportOutcome::Written; }},
    {"ReservationExport", true, [](const QString &) { return ExportReservations() == ExportOutcome::Written; }},
    {"TodaysReservationExport", true,
     [](const QString &) { return ExportTodaysReservations() == ExportOutcome::Written; }},
    {"WebPage", true, [](const QString &) { return GenerateWebBookingPage("https://forms.example/", "a@x.example"); }},
    {"PdfWithoutPrinter", true,
     [](const QString &) {
         NoPrinterInstalled noPrinter;
         return reports::printReport(smallDocument());
     },
     nullptr, true},
    // The preview's Print button after Qt's own dialogs named the file.
    {"PreviewPrintToFile", false,
     [](const QString &name) {
         reports::ReportPreviewDialog preview;
         preview.setDocument(smallDocument());
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(name);
         emit preview.paintRequested(&printer);
         return !printer.outputFileName().isEmpty();
     },
     nullptr, true},
    {"Backup", true,
     [](const QString &) {
         const QString chosen = FileSelect(QStringLiteral("Select your database backup file ..."), true);
         return !chosen.isEmpty() && SpasavanjeExecute(maintenanceDatabasePath(), chosen, -1, QString()).tookEffect();
     },
     "Database backuped", true},
};

// The entry itself (a link is not followed), so a name replaced by a rename shows.
QString entryIdentity(const QString &path)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return QStringLiteral("nothing");
    return QStringLiteral("%1:%2").arg(entry.st_dev).arg(entry.st_ino);
}

// The folder the kernel finds for the path's last name: ".." after a link is taken after it.
QString realFolderOf(const QString &local)
{
    const QByteArray folder = QFile::encodeName(local.left(local.lastIndexOf(QLatin1Char('/'))));
    char real[PATH_MAX];
    return ::realpath(folder.constData(), real) ? QFile::decodeName(real) : QString();
}

class WriterWorld : public MasterDataTest
{
protected:
    void addCustomerAndBooking()
    {
        exec(QStringLiteral("INSERT INTO Customer (Name, EmailAddress) VALUES ('Smith', 'a@x.example')"));
        exec(QStringLiteral("INSERT INTO Booking (FromDate, ToDate, CustomerID, OtherCharges, VAT, TotalPayable, "
                            "AmountPayed, CostOfHire) VALUES ('2026-12-07 14:00:00', '2026-12-09 10:00:00', 1, "
                            "0, 0, 0, 0, 0)"));
    }
};

class WriteTargetTest : public WriterWorld, public ::testing::WithParamInterface<std::tuple<TargetCase, WriterCase>>
{
};

TEST_P(WriteTargetTest, EndsAsTheTargetAllowsAndLeavesTheDatabaseAlone)
{
    const auto [target, writer] = GetParam();
    const Outcome expected =
        writer.usesTemporaryFolder && target.expectedOfMadeAside ? *target.expectedOfMadeAside : target.expected;
    const bool written = expected == Outcome::Written || expected == Outcome::WrittenWithDiskError;
    addCustomerAndBooking();
    Undo undo;
    const QString name = target.make(worldDir(), databasePath(), undo);
    if (name.isEmpty()) {
        // Of the targets only a device and a mount (a bound folder, a small disk) need root.
        GTEST_SKIP() << (::geteuid() != 0 ? "needs root: making a device or mounting a file system"
                                          : "this machine cannot make the target");
    }
    const QString local = paths::resolveForOpen(name);
    const QString folder = realFolderOf(local);
    const QString dataFolder = QFileInfo(databasePath()).absolutePath();
    const QString targetBefore = entryFingerprint(local);
    const QString targetIdentityBefore = entryIdentity(local);
    const QString folderBefore = entryFingerprint(folder);
    const QString dataFolderBefore = entryFingerprint(dataFolder);
    const QString databaseIdentity = entryIdentity(databasePath());
    const QByteArray databaseBefore = readFile(databasePath());
    const QString landing = paths::resolveForOpen(name.trimmed());
    // Read only where a file is expected: a pipe would hold the test.
    const QByteArray landingBefore = written ? readFile(landing) : QByteArray();
    // A writer that opened the pipe would wait for a reader for good.
    std::unique_ptr<FifoWatchdog> watchdog;
    if (targetBefore == QLatin1String("pipe"))
        watchdog = std::make_unique<FifoWatchdog>(local);

    if (writer.asksForFile)
        expectFileDialog(name);
    if (expected == Outcome::EmptyName)
        expectMessage(ui::emptyFileNameMessage(), ui::vbOK);
    else if (expected != Outcome::Written)
        expectMessage(name, ui::vbOK);
    else if (writer.doneMessage)
        expectMessage(QString::fromUtf8(writer.doneMessage), ui::vbOK);
    EXPECT_EQ(writer.write(name), written);

    const QString said = messages().isEmpty() ? QString() : messages().constLast().prompt;
    EXPECT_TRUE(said.isEmpty() || said.contains(QString::fromUtf8(target.says), Qt::CaseInsensitive)) << said.toStdString();
    if (target.neverSays) {
        EXPECT_FALSE(said.contains(QString::fromUtf8(target.neverSays), Qt::CaseInsensitive)) << said.toStdString();
    }
    EXPECT_FALSE(watchdog && watchdog->rescued()) << "the writer opened the pipe";
    if (written) {
        EXPECT_NE(readFile(landing), landingBefore);
        EXPECT_GT(QFileInfo(landing).size(), 0);
        EXPECT_EQ(QDir(QFileInfo(landing).absolutePath()).entryList({QStringLiteral("*.tmp-*")}, QDir::AllEntries),
                  QStringList());
    } else {
        EXPECT_EQ(entryFingerprint(local), targetBefore);
        EXPECT_EQ(entryIdentity(local), targetIdentityBefore) << "the name now stands for another file";
        EXPECT_EQ(entryFingerprint(folder), folderBefore);
        EXPECT_EQ(eventLog(), QString());
    }
    EXPECT_EQ(entryFingerprint(dataFolder), dataFolderBefore);
    EXPECT_EQ(entryIdentity(databasePath()), databaseIdentity);
    EXPECT_EQ(readFile(databasePath()), databaseBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriteTargetTest,
                         ::testing::Combine(::testing::ValuesIn(kTargets), ::testing::ValuesIn(kWriters)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "To" + std::get<0>(info.param).name;
                         });

// The preview paints through the same handler while the printer still names the
// file of an earlier print: only the Print button writes it.
TEST_F(WriterWorld, PreviewPaintingLeavesTheOutputFileAlone)
{
    const QString name = worldDir() + QStringLiteral("/earlier.pdf");
    writeFile(name, "earlier print");
    reports::ReportPreviewDialog preview;
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(name);
    preview.setDocument(smallDocument());
    preview.show();
    auto *widget = preview.findChild<QPrintPreviewWidget *>();
    ASSERT_TRUE(widget);
    widget->updatePreview();
    EXPECT_GE(widget->pageCount(), 1);
    EXPECT_EQ(readFile(name), "earlier print");
    EXPECT_EQ(preview.printer()->outputFileName(), name);
}

constexpr int kRaceRounds = 40;

// Swaps the name, one rename at a time so it is never missing, between a plain file
// and a link to the database, or between a real folder and a link to the database's
// folder, as fast as it can until it goes.
class NameSwapper
{
public:
    NameSwapper(const QString &name, const QString &database, bool folder)
        : m_name(QFile::encodeName(name))
        , m_database(QFile::encodeName(database))
    {
        // Both names stand before the first round begins.
        if (folder) {
            const QByteArray dataFolder = QFile::encodeName(QFileInfo(database).absolutePath());
            ::mkdir(m_name.constData(), 0755);
            [[maybe_unused]] const int linked = ::symlink(dataFolder.constData(), (m_name + ".other").constData());
        }
        m_thread = std::thread([this, folder] { folder ? swapFolders() : swap(); });
    }
    ~NameSwapper()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void swap()
    {
        const QByteArray plain = m_name + ".plain";
        const QByteArray link = m_name + ".link";
        while (!m_stop) {
            const int fd = ::open(plain.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, "plain\n", 6);
                ::close(fd);
                ::rename(plain.constData(), m_name.constData());
            }
            pause();
            if (::symlink(m_database.constData(), link.constData()) == 0)
                ::rename(link.constData(), m_name.constData());
            pause();
        }
    }

    // A folder cannot be renamed over a link: the two names trade places instead.
    void swapFolders()
    {
        const QByteArray other = m_name + ".other";
        while (!m_stop) {
            ::renameat2(AT_FDCWD, m_name.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
            pause();
        }
    }

    // Each state held for a while of varying length, so that checks and renames
    // meet either of them.
    void pause() { std::this_thread::sleep_for(std::chrono::microseconds(m_random() % 300)); }

    QByteArray m_name;
    QByteArray m_database;
    std::minstd_rand m_random{7};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Answers every message with its first button and keeps the prompts, for as long as it lives.
class AnyMessage final : public ui::MessageBoxService
{
public:
    static QStringList *install(std::unique_ptr<ui::MessageBoxService> *previous)
    {
        auto service = std::make_unique<AnyMessage>();
        QStringList *prompts = &service->m_prompts;
        *previous = ui::setMessageBoxService(std::move(service));
        return prompts;
    }
    int show(const ui::MessageRequest &request) override
    {
        m_prompts += request.prompt;
        return ui::buttonResults(request.buttons).first();
    }

private:
    QStringList m_prompts;
};

class WriterRaceTest : public WriterWorld, public ::testing::WithParamInterface<WriterCase>
{
};

TEST_P(WriterRaceTest, NameSwappedWithALinkToTheDatabaseNeverReachesIt)
{
    const WriterCase writer = GetParam();
    addCustomerAndBooking();
    const QByteArray databaseBefore = readFile(databasePath());
    const QString databaseIdentity = entryIdentity(databasePath());
    std::unique_ptr<ui::MessageBoxService> scripted;
    const QStringList *prompts = AnyMessage::install(&scripted);
    int refused = 0;
    // The file's own name swapped, then the folder it is in.
    for (const bool folder : {false, true}) {
        const QString name = worldDir() + (folder ? QStringLiteral("/swapped/DB.mdb") : QStringLiteral("/race.csv"));
        const NameSwapper swapper(folder ? worldDir() + QStringLiteral("/swapped") : name, databasePath(), folder);
        for (int round = 0; round < kRaceRounds; ++round) {
            if (writer.asksForFile)
                expectFileDialog(name);
            const qsizetype shown = prompts->size();
            const bool written = writer.write(name);
            const bool saidDone = writer.doneMessage && prompts->size() == shown + 1
                && prompts->last() == QLatin1String(writer.doneMessage);
            if (prompts->size() == shown || saidDone) {
                EXPECT_TRUE(written) << "round " << round << " failed without a word";
                continue;
            }
            ++refused;
            EXPECT_FALSE(written) << "round " << round;
            EXPECT_TRUE(prompts->last().contains(name)) << prompts->last().toStdString();
        }
    }
    ui::setMessageBoxService(std::move(scripted));
    EXPECT_EQ(entryIdentity(databasePath()), databaseIdentity);
    EXPECT_EQ(readFile(databasePath()), databaseBefore);
    // Neither the writers' temporary files nor the ones they refused to finish stay.
    for (const QString &folder : {worldDir(), worldDir() + QStringLiteral("/swapped/"), databaseFolder(databasePath())})
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp-*")}, QDir::AllEntries | QDir::System), QStringList());
    RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterRaceTest, ::testing::ValuesIn(kWriters),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorl
