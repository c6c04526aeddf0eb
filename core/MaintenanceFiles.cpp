#include "core/MaintenanceFiles.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/paths/FileTargets.h"
#include "platform/paths/FolderSync.h"

namespace quorl {
namespace {

const QString kFolderPrefix = QStringLiteral("quorl-maintenance-");

std::string systemError()
{
    return std::strerror(errno);
}

// The entry at path, of kind (S_IFREG or S_IFDIR), opened and locked when it is a
// dead run's: this user's, no link, and nobody holding its lock; -1 otherwise. The
// open neither follows a link nor waits (a FIFO put there would wait for a writer),
// and what it opened must be the entry looked at.
int lockIfDead(int folder, const QByteArray &name, const QString &path, mode_t kind)
{
    struct stat named;
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || (named.st_mode & S_IFMT) != kind
        || named.st_uid != ::geteuid())
        return -1;
    const int fd = ::openat(folder, name.constData(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (kind == S_IFDIR ? O_DIRECTORY : 0));
    if (fd < 0)
        return -1;
    struct stat held;
    if (::fstat(fd, &held) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino
        || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !paths::stillLinked(fd, QFile::encodeName(path))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString refusalOfPartialFile(const QString &path)
{
    return QStringLiteral("\"%1\" is in the way of the safety copy: it is not a plain file (a folder, link, device "
                          "or pipe). Move it away, then try again.")
        .arg(path);
}

int removeDeadFolders()
{
    const QString temp = QDir::tempPath();
    const int parent = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    int removed = 0;
    const QStringList names = QDir(temp).entryList({kFolderPrefix + QLatin1Char('*')},
                                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray entry = QFile::encodeName(name);
        const int lock = lockIfDead(parent, entry, temp + QLatin1Char('/') + name, S_IFDIR);
        if (lock < 0)
            continue;
        if (paths::removeFolderContents(lock) && ::unlinkat(parent, entry.constData(), AT_REMOVEDIR) == 0)
            ++removed;
        ::close(lock);
    }
    ::close(parent);
    return removed;
}

// Removes one entry of the folder when it is a dead run's plain file.
int removeIfDeadFile(const QString &path)
{
    const auto [folderPath, name] = paths::folderAndName(QFile::encodeName(path));
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    const int lock = lockIfDead(folder, name, path, S_IFREG);
    const bool removed = lock >= 0 && ::unlinkat(folder, name.constData(), 0) == 0;
    if (lock >= 0)
        ::close(lock);
    ::close(folder);
    return removed ? 1 : 0;
}

int removeDeadPartialFile(const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    struct stat named;
    if (::lstat(QFile::encodeName(part).constData(), &named) == 0 && !S_ISREG(named.st_mode))
        throw std::runtime_error(refusalOfPartialFile(part).toStdString());
    return removeIfDeadFile(part);
}

// Only the archive library's partial files of this very archive: its name, then
// mkstemp's suffix of six letters and digits. Another archive's are another run's.
int removeDeadArchiveParts(const QString &archive)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.tmp-[A-Za-z0-9]{6}$"));
    const QFileInfo chosen(archive);
    const QString stem = chosen.fileName();
    int removed = 0;
    const QStringList names = QDir(chosen.absolutePath())
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (name.startsWith(stem) && suffix.match(name.mid(stem.size())).hasMatch())
            removed += removeIfDeadFile(chosen.absolutePath() + QLatin1Char('/') + name);
    return removed;
}

} // namespace

MaintenanceFolder::MaintenanceFolder()
    : m_folder(QDir::tempPath() + QLatin1Char('/') + kFolderPrefix)
{
    if (!m_folder.isValid())
        throw std::runtime_error(m_folder.errorString().toStdString());
}

PartialFile::PartialFile(const QString &target)
    : m_target(target)
    , m_path(target + QStringLiteral(".part"))
{
    const QByteArray name = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        // Neither a link followed nor a FIFO waited on: what is there must be a plain file.
        struct stat named;
        if (::lstat(name.constData(), &named) == 0 && !S_ISREG(named.st_mode))
            throw std::runtime_error(refusalOfPartialFile(m_path).toStdString());
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0 && errno == ELOOP)
            throw std::runtime_error(refusalOfPartialFile(m_path).toStdString());
        if (fd < 0)
            throw std::runtime_error("The file \"" + m_target.toStdString() + "\" cannot be written: " + systemError());
        struct stat held;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            throw std::runtime_error(refusalOfPartialFile(m_path).toStdString());
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw std::runtime_error("The file \"" + m_target.toStdString()
                                     + "\" is being written by another instance of the program. Try again when it "
                                       "has finished.");
        }
        if (paths::stillLinked(fd, name))
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0)
        throw std::runtime_error("The file \"" + m_target.toStdString() + "\" cannot be written.");
    // What a dead run left in it is no part of the new file.
    if (::ftruncate(m_fd, 0) != 0) {
        const std::string reason = systemError();
        ::close(m_fd);
        throw std::runtime_error("The file \"" + m_target.toStdString() + "\" cannot be written: " + reason);
    }
}

PartialFile::~PartialFile()
{
    // Only while the name still is this file: a failed build may have removed it.
    if (!m_placed && paths::stillLinked(m_fd, QFile::encodeName(m_path)))
        QFile::remove(m_path);
    ::close(m_fd);
}

void PartialFile::putInPlace()
{
    if (::fsync(m_fd) != 0)
        throw std::runtime_error("The file \"" + m_target.toStdString() + "\" cannot be written: " + systemError());
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw std::runtime_error("The file \"" + m_target.toStdString() + "\" cannot be written: " + systemError());
    m_placed = true;
    if (!paths::syncFolderOf(m_target))
        throw std::runtime_error("The folder of \"" + m_target.toStdString() + "\" cannot be written: " + systemError());
}

int removeDeadLeftovers(const QString &safetyCopy, const QString &archive)
{
    int removed = paths::removeRecordedLeftovers() + removeDeadFolders() + removeDeadPartialFile(safetyCopy);
    if (!archive.isEmpty())
        removed += removeDeadArchiveParts(archive);
    return removed;
}

} // namespace quorl
