#include "platform/paths/GuardedFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#include <QFile>

#include "platform/paths/FileTargets.h"
#include "platform/paths/FolderSync.h"

namespace quorl::paths {
namespace {

constexpr int kNameAttempts = 100;
// Room for ".tmp-XXXXXX" within a name of at most 255 bytes.
constexpr qsizetype kKeptNameBytes = 255 - 11;

// The name's first bytes, never ending inside a UTF-8 character: a file system that
// checks its names (exFAT, VFAT) refuses half of one.
QByteArray keptPrefixOf(const QByteArray &name)
{
    qsizetype end = std::min(name.size(), kKeptNameBytes);
    if (end < name.size()) {
        while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80)
            --end;
    }
    return name.left(end);
}

QByteArray temporaryNameFor(const QByteArray &name)
{
    return keptPrefixOf(name) + ".tmp-" + randomSuffix();
}

} // namespace

GuardedFileWriter::GuardedFileWriter(const QString &localPath, const QString &databasePath)
    : m_path(localPath)
    , m_databasePath(databasePath)
{
}

GuardedFileWriter::~GuardedFileWriter()
{
    discard();
    if (m_folder >= 0)
        ::close(m_folder);
}

bool GuardedFileWriter::open()
{
    QByteArray folder;
    std::tie(folder, m_name) = folderAndName(QFile::encodeName(m_path));
    m_folder = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return failWithSystemError();
    const QString refusal = replaceRefusalAt(m_folder, QFile::decodeName(m_name), m_databasePath, m_path);
    if (!refusal.isEmpty())
        return fail(refusal);

    for (int attempt = 0; attempt < kNameAttempts && m_file < 0; ++attempt) {
        const QByteArray temporary = temporaryNameFor(m_name);
        m_leftover = Leftover(QFile::decodeName(folder + '/' + temporary));
        m_file = ::openat(m_folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_file >= 0) {
            m_leftover.made(m_file);
            // A clean-up may take the new, still empty file for a dead run's before it
            // is locked: then another name.
            if (!stillLinked(m_file, m_folder, temporary)) {
                ::close(std::exchange(m_file, -1));
                continue;
            }
            m_temporaryName = temporary;
        } else if (errno != EEXIST)
            return failWithSystemError();
    }
    if (m_file < 0)
        return failWithSystemError();
    // A file replaced keeps its rights, but never setuid, setgid or sticky: a file the
    // program wrote runs as nobody else. A new one gets what the umask leaves of 0666.
    struct stat existing;
    if (::fstatat(m_folder, m_name.constData(), &existing, 0) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_file, existing.st_mode & 0777);
    m_opened = true;
    return true;
}

bool GuardedFileWriter::write(const QByteArray &bytes)
{
    if (m_failed || m_file < 0)
        return false;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_file, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failWithSystemError();
        data += written;
        left -= written;
    }
    return true;
}

bool GuardedFileWriter::writeAllOf(QIODevice &source)
{
    constexpr qint64 kPiece = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(kPiece);
        if (piece.isEmpty())
            return false;
        if (!write(piece))
            return false;
    }
    return true;
}

bool GuardedFileWriter::commit()
{
    if (m_failed || m_file < 0)
        return false;
    if (::fsync(m_file) != 0)
        return failWithSystemError();
    const int file = std::exchange(m_file, -1);
    if (::close(file) != 0)
        return failWithSystemError();
    // The name may have changed since open: what stands there now decides.
    const QString refusal = replaceRefusalAt(m_folder, QFile::decodeName(m_name), m_databasePath, m_path);
    if (!refusal.isEmpty())
        return fail(refusal);
    if (::renameat(m_folder, m_temporaryName.constData(), m_folder, m_name.constData()) != 0)
        return failWithSystemError();
    m_temporaryName.clear();
    m_leftover.strike();
    m_placed = true;
    return syncFolder();
}

WriteOutcome GuardedFileWriter::outcome() const
{
    if (m_placed)
        return m_failed ? WriteOutcome::WrittenWithDiskError : WriteOutcome::Written;
    return m_opened || m_noRoom ? WriteOutcome::NotWritten : WriteOutcome::NotOpened;
}

QString GuardedFileWriter::errorString() const
{
    return m_error;
}

bool GuardedFileWriter::syncFolder()
{
    // The folder is held for lookups only (O_PATH); a sync needs it open for reading.
    // One this user may not read cannot be opened to sync it: the rename stands as it is.
    const int folder = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == EACCES || errno == EPERM || failWithSystemError();
    const bool synced = paths::syncFolder(folder);
    const int error = errno;
    ::close(folder);
    errno = error;
    return synced || failWithSystemError();
}

bool GuardedFileWriter::fail(const QString &error)
{
    m_failed = true;
    m_error = error;
    discard();
    return false;
}

bool GuardedFileWriter::failWithSystemError()
{
    // A disk without room for the new file, or without an inode for it, is no fault of the name.
    m_noRoom = m_noRoom || errno == ENOSPC || errno == EDQUOT;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (m_placed)
        return fail(QStringLiteral("\"%1\" was written, but the disk reported an error while finishing it: %2.")
                        .arg(m_path, reason));
    return fail(QStringLiteral("\"%1\" could not be written: %2.").arg(m_path, reason));
}

void GuardedFileWriter::discard()
{
    if (m_file >= 0)
        ::close(std::exchange(m_file, -1));
    if (!m_temporaryName.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_temporaryName.constData(), 0);
    m_temporaryName.clear();
    m_leftover.strike();
}

} // namespace quorl::paths
