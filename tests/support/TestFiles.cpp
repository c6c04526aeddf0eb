/*
 * File helpers for tests: raw and ANSI writes, reads that fail readably, named pipes and devices,
 * and a fingerprint of whatever a path holds for before-and-after checks. FifoWatchdog runs a
 * thread that, once a grace period passes, opens both ends of a pipe without blocking and drains
 * it, so code stuck opening the pipe goes on.
 */
#include "support/TestFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/text/Text.h"

namespace quorl {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper only returns from it; the caller goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool writeAnsiText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text::toAnsi(text);
    // Commit runs only after a full write; without it QSaveFile discards the temporary file and
    // the original is left as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void makeFifo(const QString &path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

bool makeNullDevice(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

QString entryFingerprint(const QString &path)
{
    // lstat, so a symbolic link is reported as a link rather than followed.
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return QStringLiteral("nothing");
    if (S_ISREG(entry.st_mode))
        return QStringLiteral("file ") + QString::fromLatin1(readFile(path).toHex());
    if (S_ISDIR(entry.st_mode))
        return QStringLiteral("folder ")
            + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u' ');
    if (S_ISFIFO(entry.st_mode))
        return QStringLiteral("pipe");
    if (S_ISCHR(entry.st_mode))
        return QStringLiteral("device %1:%2").arg(major(entry.st_rdev)).arg(minor(entry.st_rdev));
    if (S_ISLNK(entry.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    return QStringLiteral("other");
}

// m_thread is declared last, so m_path and both flags are initialized before watch starts running.
FifoWatchdog::FifoWatchdog(const QString &fifoPath, std::chrono::milliseconds grace)
    : m_path(QFile::encodeName(fifoPath).toStdString())
    , m_thread([this, grace] { watch(grace); })
{
}

// Setting m_done ends either loop in watch within one 10 ms sleep, and join waits for it.
FifoWatchdog::~FifoWatchdog()
{
    m_done = true;
    m_thread.join();
}

void FifoWatchdog::watch(std::chrono::milliseconds grace)
{
    using namespace std::chrono_literals;
    // Polls in 10 ms steps rather than one long sleep, so a test that ends early stops the
    // watchdog promptly.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!m_done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (m_done)
        return;
    // Set before opening, so rescued() reports that the grace ran out even if the open below
    // fails.
    m_rescued = true;
    // A writer waiting in open goes on once a reader is there; a reader waiting in
    // open goes on once a writer came, and meets the end of the data when it leaves.
    const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
    char buffer[4096];
    // Repeats until destruction, since the code under test may open the pipe again.
    while (!m_done) {
        // A non-blocking write open succeeds once a reader exists, and the watchdog's own reader
        // is one; closing it at once lets a blocked reader reach end of data.
        const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        // Draining until read returns 0 or -1 frees a writer blocked on a full pipe.
        if (reader >= 0)
            while (::read(reader, buffer, sizeof buffer) > 0) {
            }
        std::this_thread::sleep_for(10ms);
    }
    if (reader >= 0)
        ::close(reader);
}

} // namespace quorl
