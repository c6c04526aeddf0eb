#include "platform/paths/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include "platform/paths/FileTargets.h"
#include "platform/registry/Registry.h"

namespace quorl::paths {
namespace {

const char kListName[] = "leftovers.list";
const char kNewListName[] = "leftovers.list.new";
constexpr int kFolderAttempts = 100;

struct Entry {
    quint64 token = 0;
    quint64 device = 0; // 0 and 0 until the file is made
    quint64 inode = 0;
    quint64 born = 0;   // the birth time in nanoseconds, 0 where the file system keeps none
    QByteArray path; // encoded, absolute
};

// When the entry at name in the folder at (or the file at itself, with AT_EMPTY_PATH
// and "") was made. A file made after another was removed may get its inode number;
// it never gets its birth time.
quint64 birthOf(int at, const char *name, int flags)
{
    struct statx info;
    if (::statx(at, name, flags | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return 0;
    return quint64(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec;
}

QString absolute(const QString &path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

// The list, locked for as long as this lives: the settings folder itself is locked,
// so no lock file is ever left, and the list goes when its last entry does.
class LockedList final
{
public:
    LockedList()
    {
        const QString folder = QFileInfo(registry::filePath()).absolutePath();
        QDir().mkpath(folder);
        m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folder >= 0 && ::flock(m_folder, LOCK_EX) != 0)
            ::close(std::exchange(m_folder, -1));
    }
    ~LockedList()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    LockedList(const LockedList &) = delete;
    LockedList &operator=(const LockedList &) = delete;

    bool held() const { return m_folder >= 0; }

    QList<Entry> read() const
    {
        QList<Entry> entries;
        const int fd = ::openat(m_folder, kListName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return entries;
        QByteArray text;
        char buffer[8192];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            text.append(buffer, got);
        }
        ::close(fd);
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 5)
                continue;
            Entry entry{fields[0].toULongLong(), fields[1].toULongLong(), fields[2].toULongLong(),
                        fields[3].toULongLong(), QByteArray::fromPercentEncoding(fields[4])};
            if (entry.token != 0 && !entry.path.isEmpty())
                entries += entry;
        }
        return entries;
    }

    // Replaces the list whole, so a run killed while writing it leaves the old one.
    void write(const QList<Entry> &entries) const
    {
        if (entries.isEmpty()) {
            ::unlinkat(m_folder, kListName, 0);
            return;
        }
        QByteArray text;
        for (const Entry &entry : entries)
            text += QByteArray::number(entry.token) + ' ' + QByteArray::number(entry.device) + ' '
                + QByteArray::number(entry.inode) + ' ' + QByteArray::number(entry.born) + ' '
                + entry.path.toPercentEncoding("/") + '\n';
        const int fd = ::openat(m_folder, kNewListName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        bool written = true;
        for (qsizetype done = 0; written && done < text.size();) {
            const ssize_t got = ::write(fd, text.constData() + done, size_t(text.size() - done));
            written = got > 0 || (got < 0 && errno == EINTR);
            done += got > 0 ? got : 0;
        }
        if (::close(fd) == 0 && written)
            ::renameat(m_folder, kNewListName, m_folder, kListName);
        else
            ::unlinkat(m_folder, kNewListName, 0);
    }

private:
    int m_folder = -1;
};

// Changes this run's entry of token (none when it is not there) under the list's lock.
template <typename Change>
void changeEntry(quint64 token, Change change)
{
    const LockedList list;
    if (!list.held())
        return;
    QList<Entry> entries = list.read();
    qsizetype found = -1;
    for (qsizetype i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].token == token)
            found = i;
    change(entries, found);
    list.write(entries);
}

bool sameFile(const struct stat &info, quint64 born, const Entry &entry)
{
    return quint64(info.st_dev) == entry.device && quint64(info.st_ino) == entry.inode
        && (entry.born == 0 || born == entry.born);
}

enum class Outcome { Removed, Held, NotThere };

// Removes the recorded file or folder when it still is the one recorded, this user's,
// no link, and nobody locks it. The open neither follows a link nor waits.
Outcome removeIfLeft(const Entry &entry)
{
    const auto [folderName, name] = folderAndName(entry.path);
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Outcome::NotThere;
    Outcome outcome = Outcome::NotThere;
    struct stat named;
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(named, birthOf(folder, name.constData(), 0), entry)
        && named.st_uid == ::geteuid() && (S_ISREG(named.st_mode) || S_ISDIR(named.st_mode))) {
        const bool isFolder = S_ISDIR(named.st_mode);
        const int fd = ::openat(folder, name.constData(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
        struct stat held;
        if (fd >= 0 && ::fstat(fd, &held) == 0 && sameFile(held, birthOf(fd, "", AT_EMPTY_PATH), entry)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                outcome = Outcome::Held;
            else if (isFolder ? removeFolderContents(fd) && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0
                              : ::unlinkat(folder, name.constData(), 0) == 0)
                outcome = Outcome::Removed;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ::close(folder);
    return outcome;
}

} // namespace

Leftover::Leftover(const QString &path)
    : m_path(absolute(path))
    , m_token(QRandomGenerator::global()->generate64() | 1)
{
    changeEntry(m_token, [this](QList<Entry> &entries, qsizetype) {
        entries += Entry{m_token, 0, 0, 0, QFile::encodeName(m_path)};
    });
}

Leftover::~Leftover()
{
    strike();
}

Leftover::Leftover(Leftover &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
    , m_token(std::exchange(other.m_token, 0))
    , m_lock(std::exchange(other.m_lock, -1))
{
}

Leftover &Leftover::operator=(Leftover &&other) noexcept
{
    if (this != &other) {
        strike();
        m_path = std::exchange(other.m_path, QString());
        m_token = std::exchange(other.m_token, 0);
        m_lock = std::exchange(other.m_lock, -1);
    }
    return *this;
}

void Leftover::made(int fd)
{
    struct stat info;
    if (m_path.isEmpty() || ::fstat(fd, &info) != 0)
        return;
    // A lock of its own, so it lasts when the maker closes its handle before a rename.
    if (m_lock < 0)
        m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_lock >= 0)
        ::flock(m_lock, LOCK_EX | LOCK_NB);
    // A clean-up meanwhile drops an entry whose file it cannot tell yet: recorded again.
    changeEntry(m_token, [this, &info, fd](QList<Entry> &entries, qsizetype found) {
        const Entry entry{m_token, quint64(info.st_dev), quint64(info.st_ino), birthOf(fd, "", AT_EMPTY_PATH),
                          QFile::encodeName(m_path)};
        if (found >= 0)
            entries[found] = entry;
        else
            entries += entry;
    });
}

void Leftover::strike()
{
    if (m_path.isEmpty())
        return;
    changeEntry(m_token, [](QList<Entry> &entries, qsizetype found) {
        if (found >= 0)
            entries.removeAt(found);
    });
    if (m_lock >= 0)
        ::close(std::exchange(m_lock, -1));
    m_path.clear();
    m_token = 0;
}

TemporaryFolder::TemporaryFolder(const QString &prefix)
{
    QDir().mkpath(QFileInfo(prefix).absolutePath());
    for (int attempt = 0; attempt < kFolderAttempts && m_fd < 0; ++attempt) {
        const QString path = prefix + QString::fromLatin1(randomSuffix());
        const QByteArray name = QFile::encodeName(path);
        Leftover entry(path);
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            m_error = QStringLiteral("No temporary folder can be made in \"%1\": %2")
                          .arg(QFileInfo(prefix).absolutePath(), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A clean-up may remove the new folder before it is locked: then another name.
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && stillLinked(fd, name)) {
            entry.made(fd);
            m_entry = std::move(entry);
            m_path = path;
            m_fd = fd;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_fd < 0 && m_error.isEmpty())
        m_error = QStringLiteral("No temporary folder can be made in \"%1\".").arg(QFileInfo(prefix).absolutePath());
}

TemporaryFolder::~TemporaryFolder()
{
    if (m_fd < 0)
        return;
    if (removeFolderContents(m_fd))
        ::rmdir(QFile::encodeName(m_path).constData());
    m_entry.strike();
    ::close(m_fd);
}

QString TemporaryFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

QByteArray randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray letters;
    for (int i = 0; i < 6; ++i)
        letters += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return letters;
}

bool stillLinked(int fd, const QByteArray &path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool removeFolderContents(int folderFd)
{
    const int listed = ::dup(folderFd);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    bool removed = true;
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info;
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int inner = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            removed = inner >= 0 && removeFolderContents(inner) && removed;
            if (inner >= 0)
                ::close(inner);
            removed = ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 && removed;
        } else {
            removed = ::unlinkat(folderFd, name, 0) == 0 && removed;
        }
    }
    ::closedir(entries);
    return removed;
}

int removeRecordedLeftovers()
{
    const LockedList list;
    if (!list.held())
        return 0;
    int removed = 0;
    QList<Entry> kept;
    for (const Entry &entry : list.read()) {
        // An entry not yet known by its file cannot be judged: its run records it
        // again once the file is made, and a dead run's unknown file stays.
        if (entry.device == 0 && entry.inode == 0)
            continue;
        switch (removeIfLeft(entry)) {
        case Outcome::Removed: ++removed; break;
        case Outcome::Held: kept += entry; break;
        case Outcome::NotThere: break;
        }
    }
    list.write(kept);
    return removed;
}

} // namespace quorl::paths
