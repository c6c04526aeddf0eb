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

#include "platform/paths/FileTargets.h"
#include "platform/paths/FolderSync.h"

namespace quorl {
namespace {

const QString kFolderPrefix = QStringLiteral("quorl-maintenance-");

std::string systemError()
{
    return std::strerror(errno);
}

QString refusalOfPartialFile(const QString &path)
{
    return QStringLiteral("\"%1\" is in the way of the safety copy: it is not a plain file (a folder, link, device "
                          "or pipe). Move it away, then try again.")
        .arg(path);
}

// A name where the safety copy goes that is no plain file is refused before anything
// is done, without opening it: a pipe put there would wait for a writer for good.
void refuseUnlessPartialFileIsPlain(const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    struct stat named;
    if (::lstat(QFile::encodeName(part).constData(), &named) == 0 && !S_ISREG(named.st_mode))
        throw std::runtime_error(refusalOfPartialFile(part).toStdString());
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
    // Recorded, so that a run killed while building it leaves nothing at the next start.
    m_entry = paths::Leftover(m_path);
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
        if (paths::stillLinked(fd, name)) {
            m_fd = fd;
            m_entry.made(fd);
        } else {
            ::close(fd);
        }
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
    m_entry.strike();
    if (!paths::syncFolderOf(m_target))
        throw std::runtime_error("The folder of \"" + m_target.toStdString() + "\" cannot be written: " + systemError());
}

int removeDeadLeftovers(const QString &safetyCopy)
{
    refuseUnlessPartialFileIsPlain(safetyCopy);
    return paths::removeRecordedLeftovers();
}

} // namespace quorl
