/*
 * Syncs a folder so that a rename inside it survives a power cut. EINVAL or ENOTSUP counts as
 * synced.
 */
#include "platform/paths/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

#include "platform/paths/FileTargets.h"

namespace quorl::paths {

bool syncFolder(int folderFd)
{
    if (::fsync(folderFd) == 0)
        return true;
    return errno == EINVAL || errno == ENOTSUP;
}

bool syncFolderOf(const QString &path)
{
    const QByteArray folder = folderAndName(QFile::encodeName(path)).first;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncFolder(fd);
    // errno is saved across close, so the caller still sees the sync's own error.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

} // namespace quorl::paths
