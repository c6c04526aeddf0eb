#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <ostream>
#include <string>

#include <QDir>
#include <QFile>

#include "core/frmViewEventLog.h"
#include "core/modEventLog.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

// Every open() of this test program passes through here, so that a case can put a
// pipe in place of a file just as the file is opened, as another program could
// between a look at the name and the open.
static std::atomic<bool> s_swapArmed{false};
static char s_swappedName[PATH_MAX];

extern "C" int open(const char *path, int flags, ...)
{
    int mode = 0;
    if ((flags & O_CREAT) == O_CREAT || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    if (s_swapArmed && std::strcmp(path, s_swappedName) == 0 && s_swapArmed.exchange(false))
        ::rename((std::string(path) + ".pipe").c_str(), path);
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace quorl {
namespace {

// The next open of path finds the pipe "<path>.pipe" renamed over it.
void swapForAPipeOnOpen(const QString &path)
{
    makeFifo(path + QStringLiteral(".pipe"));
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(s_swappedName, name.constData(), size_t(name.size()) + 1);
    s_swapArmed = true;
}

class TraceViewerTest : public QuorlTest
{
protected:
    void SetUp() override
    {
        QuorlTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(driveC() + QStringLiteral("/Quorlc/traces")));
        InitEventLog();
        ASSERT_FALSE(EventLogPath.isEmpty());
    }

    void TearDown() override
    {
        s_swapArmed = false;
        EventLogPath.clear();
        QuorlTest::TearDown();
    }

};

TEST_F(TraceViewerTest, ShowsTheDaysLogWhileTheProgramGoesOnWritingIt)
{
    WriteEventLog(defaultNow(), evApplicationStarted, QString());
    WriteEventLog(defaultNow(), evBerthAdded, QStringLiteral("Name: 'A1'"));
    // The program holds the log open for appending while the user views it.
    QFile writer(EventLogPath);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    writer.write("[08/12/2026 10:48:00]\r\n");
    writer.flush();

    expectFileDialog(EventLogPath);
    frmViewEventLog viewer;
    ASSERT_TRUE(viewer.load());
    // The dialog starts in the trace folder, on the log files.
    EXPECT_EQ(fileDialogRequests().first().initDir, traceFolderPath());
    EXPECT_EQ(fileDialogRequests().first().filterIndex, 2);
    EXPECT_EQ(viewer.text(), QStringLiteral("[08/12/2026 10:47:00]\n[Application started]\n\n"
                                            "[08/12/2026 10:47:00]\n[Berth added]\nName: 'A1'\n\n"
                                            "[08/12/2026 10:48:00]\n"));
}

TEST_F(TraceViewerTest, EveryLineOfTheFileIsShownWithItsLineBreak)
{
    const QString path = worldDir() + QStringLiteral("/old.log");
    for (const auto &[bytes, shown] : {std::pair<QByteArray, QString>{"", ""},
                                      {"first\r\n\r\nCaf\xe9 \x80", "first\n\nCaf\u00e9 \u20ac\n"},
                                      {"unix\nends\n", "unix\nends\n"},
                                      {"old\rmac", "old\nmac\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        expectFileDialog(path);
        frmViewEventLog viewer;
        ASSERT_TRUE(viewer.load());
        EXPECT_EQ(viewer.text(), shown);
    }
}

TEST_F(TraceViewerTest, CancelShowsNothingAndAFileGoneMeanwhileIsToldByName)
{
    for (const QString &answer : {QString(), worldDir() + QStringLiteral("/missing.log")}) {
        SCOPED_TRACE(answer.toStdString());
        expectFileDialog(answer);
        if (!answer.isEmpty())
            expectMessage(answer, ui::vbOK);
        frmViewEventLog viewer;
        EXPECT_FALSE(viewer.load());
        EXPECT_FALSE(viewer.isVisible());
    }
}

// A pipe opened for reading waits for a writer that never comes; none of these is
// opened, the user is told and no window shows.
struct NoPlainFileCase {
    const char *name;
    bool (*make)(const QString &path);   // false when this machine cannot
    const char *says = "";               // in the message too
    const char *cannot = "this machine cannot make the file"; // why the case is skipped
};

void PrintTo(const NoPlainFileCase &c, std::ostream *os) { *os << c.name; }
class TraceViewerRefusalTest : public TraceViewerTest, public ::testing::WithParamInterface<NoPlainFileCase>
{
};

TEST_P(TraceViewerRefusalTest, ChoiceIsRefusedAtOnceWithAMessageNamingIt)
{
    const QString path = worldDir() + QStringLiteral("/chosen.log");
    if (!GetParam().make(path))
        GTEST_SKIP() << GetParam().cannot;
    const FifoWatchdog watchdog(path);
    expectFileDialog(path);
    expectMessage(path, ui::vbOK);
    frmViewEventLog viewer;
    EXPECT_FALSE(viewer.load());
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(watchdog.rescued()) << "the viewer opened the file";
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().constLast().prompt.contains(QString::fromUtf8(GetParam().says)))
        << messages().constLast().prompt.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TraceViewerRefusalTest,
    ::testing::Values(NoPlainFileCase{"Fifo", [](const QString &path) { return (makeFifo(path), true); },
                                      "not a plain file"},
                      NoPlainFileCase{"DeviceFile", makeNullDevice, "not a plain file", "needs root: making a device"},
                      NoPlainFileCase{"Folder", [](const QString &path) { return QDir().mkdir(path); },
                                      "not a plain file"},
                      // Regular by its mode and empty by its size, but the kernel's: a read
                      // would wait, or take the system log's lines from it.
                      NoPlainFileCase{"KernelMessages",
                                      [](const QString &path) {
                                          const int kmsg = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                                          if (kmsg < 0)
                                              return false;
                                          ::close(kmsg);
                                          return QFile::link(QStringLiteral("/proc/kmsg"), path);
                                      },
                                      "not a plain file", "needs root: opening /proc/kmsg"},
                      // A plain file when the viewer looks at the name, a pipe when it opens it:
                      // only a look at the file opened tells.
                      NoPlainFileCase{"PipePutInPlaceAsTheFileIsOpened",
                                      [](const QString &path) {
                                          writeFile(path, "[08/12/2026 10:47:00]\r\n");
                                          swapForAPipeOnOpen(path);
                                          return true;
                                      },
                                      "not a plain file"},
                      // Root reads it all the same.
                      NoPlainFileCase{"FileTheUserMayNotRead",
                                      [](const QString &path) {
                                          writeFile(path, "[08/12/2026 10:47:00]\r\n");
                                          return QFile::setPermissions(path, QFileDevice::Permissions()) && ::geteuid() != 0;
                                      },
                                      "", "needs a user without root: root reads any file"},
                      // Sparse, so the disk holds next to nothing of it.
                      NoPlainFileCase{"LargerThanAnyDaysLog",
                                      [](const QString &path) {
                                          QFile file(path);
                                          return file.open(QIODevice::WriteOnly) && file.resize(kTraceLogLimit + 1);
                                      }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorl
