/*
 * Judges a target path by stat alone, before any writer opens it. guardedFiles gathers the
 * database folder's identity, the names of the database's own files and the device and inode of
 * those present now. verdictAt follows the target through symbolic links by hand, one folder
 * descriptor per hop, and compares each step against that set. refusalFor and readOnlyRefusalAt
 * turn the verdict into a message naming the path. The public functions gather the set afresh on
 * each call, so files made or renamed since the last call are seen.
 */
#include "platform/paths/FileTargets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "platform/paths/Paths.h"

namespace quorl::paths {
namespace {

// As many links as the kernel follows before it gives up.
constexpr int kMaxLinks = 40;

// Two names with equal device and inode reach the same file, whatever their spelling.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

Identity identityOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino};
}

// Owns at most one descriptor (-1 for none) and closes it when replaced or destroyed. In
// verdictAt, each reset closes the previous hop's folder.
class FolderFd {
public:
    explicit FolderFd(int fd = -1) : m_fd(fd) {}
    ~FolderFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderFd(const FolderFd &) = delete;
    FolderFd &operator=(const FolderFd &) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The database's own files as the kernel knows them.
struct GuardedFiles {
    std::optional<Identity> folder;
    QStringList names;        // inside that folder, whatever their letter case
    QList<Identity> existing; // those of them there now, by whatever name they are reached
};

GuardedFiles guardedFiles(const QString &databasePath)
{
    GuardedFiles guarded;
    // A blank database path guards nothing: with no folder and no names, only the stat checks in
    // verdictAt still refuse.
    if (databasePath.trimmed().isEmpty())
        return guarded;
    // Where the connection opens it.
    const QFileInfo database(resolve(databasePath));
    const QString name = database.fileName();
    const QString safetyCopy = QFileInfo(safetyCopyPath(database.filePath())).fileName();
    // For "DB.mdb" this gives "DB.mdb", "DB.mdb-journal", "DB.mdb-wal", "DB.mdb-shm", "DB.bak" and
    // "DB.bak.part".
    guarded.names = {name,
                     name + QStringLiteral("-journal"),
                     name + QStringLiteral("-wal"),
                     name + QStringLiteral("-shm"),
                     safetyCopy,
                     safetyCopy + QStringLiteral(".part")};
    struct stat st;
    // When the folder cannot be looked at, folder stays unset and isGuardedName matches no name at
    // all.
    if (::stat(QFile::encodeName(database.absolutePath()).constData(), &st) == 0)
        guarded.folder = identityOf(st);
    // Only names present now add an identity. stat follows links, so a name that is a link records
    // the file it reaches.
    for (const QString &each : std::as_const(guarded.names)) {
        const QString path = database.absolutePath() + QLatin1Char('/') + each;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            guarded.existing += identityOf(st);
    }
    return guarded;
}

int openFolder(int at, const QByteArray &folder)
{
    // O_PATH opens the folder for lookups only, so a folder this user may not read still opens. A
    // relative folder is taken from at, not from the current folder.
    return ::openat(at, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool isGuardedName(int folderFd, const QByteArray &name, const GuardedFiles &guarded)
{
    struct stat st;
    // A name counts only inside the database's own folder, compared by identity, so like-named
    // files in another folder are not guarded. "db.MDB-WAL" matches "DB.mdb-wal".
    if (!guarded.folder || ::fstat(folderFd, &st) != 0 || identityOf(st) != *guarded.folder)
        return false;
    return guarded.names.contains(QFile::decodeName(name), Qt::CaseInsensitive);
}

enum class Verdict { Writable, DatabaseFile, NotPlain };

// What stands at name in the folder, judged by stat alone: nothing is opened, so a
// pipe cannot make the caller wait. Links are followed by hand, so that one to a
// file not there yet counts by where it points.
Verdict verdictAt(int folderFd, QByteArray name, const GuardedFiles &guarded)
{
    FolderFd hop;
    int folder = folderFd;
    // Allows at most kMaxLinks + 1 hops. A longer chain ends as Writable.
    for (int links = 0; links <= kMaxLinks; ++links) {
        // Checked before the stat, so a guarded name with nothing there yet is still refused.
        if (isGuardedName(folder, name, guarded))
            return Verdict::DatabaseFile;
        struct stat own;
        // Nothing there, or a name that cannot be looked at: the open says why.
        if (::fstatat(folder, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
            return Verdict::Writable;
        if (!S_ISLNK(own.st_mode)) {
            // Catches hard links and any other name for a database file that exists.
            if (guarded.existing.contains(identityOf(own)))
                return Verdict::DatabaseFile;
            return S_ISREG(own.st_mode) ? Verdict::Writable : Verdict::NotPlain;
        }
        // readlinkat writes no terminating zero, so the buffer is cut to the length it returns.
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlinkat(folder, name.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            return Verdict::Writable;
        link.truncate(length);
        // A relative link target is taken from the link's own folder. For x -> "../db/DB.mdb",
        // "../db" is opened from x's folder and "DB.mdb" is looked at there.
        const auto [linkFolder, linkName] = folderAndName(link);
        const int next = openFolder(folder, linkFolder);
        // A link into no folder: a rename replaces the link itself.
        if (next < 0)
            return Verdict::Writable;
        hop.reset(next);
        folder = next;
        name = linkName;
    }
    return Verdict::Writable;
}

// The folder of path as the writer opens it, and the name inside it.
std::pair<int, QByteArray> openFolderOf(const QString &path)
{
    const auto [folderPath, name] = folderAndName(QFile::encodeName(resolveForOpen(path)));
    return {openFolder(AT_FDCWD, folderPath), name};
}

Verdict verdictOf(const QString &path, const GuardedFiles &guarded)
{
    // An empty path gives nothing to judge, so it is not refused here.
    if (path.isEmpty())
        return Verdict::Writable;
    const auto [fd, name] = openFolderOf(path);
    const FolderFd folder(fd);
    // No such folder: the writer's open says so.
    if (folder.get() < 0)
        return Verdict::Writable;
    return verdictAt(folder.get(), name, guarded);
}

// The file a link leads to counts: the user marked that one, whatever the name.
QString readOnlyRefusalAt(int folderFd, const QByteArray &name, const QString &shownPath)
{
    struct stat st;
    // Flag 0 follows links. Nothing there, or anything other than a regular file, is left to the
    // write verdict.
    if (::fstatat(folderFd, name.constData(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return QString();
    // Mode 0444 is refused even for root, who would pass faccessat. Mode 0644 owned by another
    // user is refused by faccessat, which checks the effective IDs.
    if ((st.st_mode & 0222) != 0 && ::faccessat(folderFd, name.constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    return QStringLiteral("\"%1\" is read-only or may not be written by you; nothing was written. "
                          "Choose another file name.")
        .arg(shownPath);
}

QString refusalFor(Verdict verdict, const QString &shownPath)
{
    switch (verdict) {
    case Verdict::DatabaseFile:
        return QStringLiteral("\"%1\" is the database in use or one of its own files; nothing was written. "
                              "Choose another file name.")
            .arg(shownPath);
    case Verdict::NotPlain:
        return QStringLiteral("\"%1\" is not a plain file (a folder, device or pipe); nothing was written. "
                              "Choose another file name.")
            .arg(shownPath);
    case Verdict::Writable:
        break;
    }
    return QString();
}

std::filesystem::path fsPath(const QString &localPath)
{
    return std::filesystem::path(QFile::encodeName(localPath).toStdString());
}

} // namespace

std::pair<QByteArray, QByteArray> folderAndName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    QByteArray name = path.mid(slash + 1);
    if (name.isEmpty())
        name = ".";
    return {folder, name};
}

QString safetyCopyPath(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    // completeBaseName drops only the last suffix, so "a.b.mdb" gives "a.b.bak".
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bak");
}

bool isDatabaseFileOf(const QString &path, const QString &databasePath)
{
    return verdictOf(path, guardedFiles(databasePath)) == Verdict::DatabaseFile;
}

QString writeRefusal(const QString &path, const QString &databasePath)
{
    return refusalFor(verdictOf(path, guardedFiles(databasePath)), path);
}

QString writeRefusalAt(int folderFd, const QString &name, const QString &databasePath, const QString &shownPath)
{
    return refusalFor(verdictAt(folderFd, QFile::encodeName(name), guardedFiles(databasePath)), shownPath);
}

QString replaceRefusal(const QString &path, const QString &databasePath)
{
    const QString refusal = writeRefusal(path, databasePath);
    // A path that is already refused keeps that message. An empty path skips the read-only check.
    if (!refusal.isEmpty() || path.isEmpty())
        return refusal;
    const auto [fd, name] = openFolderOf(path);
    const FolderFd folder(fd);
    // A folder that does not open gives no refusal here; the writer's own open reports that
    // failure.
    return folder.get() < 0 ? QString() : readOnlyRefusalAt(folder.get(), name, path);
}

QString replaceRefusalAt(int folderFd, const QString &name, const QString &databasePath, const QString &shownPath)
{
    const QString refusal = writeRefusalAt(folderFd, name, databasePath, shownPath);
    return refusal.isEmpty() ? readOnlyRefusalAt(folderFd, QFile::encodeName(name), shownPath) : refusal;
}

QString readRefusal(const QString &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // status follows links and, in its error_code form, does not throw. A name that cannot be
    // looked at gives none and is let through, so opening it reports why.
    const fs::file_type type = fs::status(fsPath(resolveForOpen(path)), error).type();
    if (type == fs::file_type::regular || type == fs::file_type::not_found || type == fs::file_type::none)
        return QString();
    return QStringLiteral("\"%1\" is not a plain file (a folder, device or pipe) and cannot be read.").arg(path);
}

} // namespace quorl::paths
