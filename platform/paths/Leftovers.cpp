#include "platform/paths/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include "platform/paths/FileTargets.h"
#include "platform/registry/Registry.h"

namespace quorl::paths {
namespace {

const char kListName[] = "leftovers.list";
const char kNewListName[] = "leftovers.list.new";
const char kLockName[] = "leftovers.lock";
constexpr int kFolderAttempts = 100;
// A run holds the list only while it reads or rewrites it. Longer is a hung run or
// someone else's doing, and no step of the program waits on that.
constexpr int kLockWaitMilliseconds = 200;
constexpr int kLockRetryMicroseconds = 2000;
// Far more than a run ever has open; a larger list is no list of the program's.
constexpr qint64 kListLimit = 1 << 20;

struct Entry {
    quint64 token = 0;
    quint64 device = 0;   // 0 and 0 until the file is made
    quint64 inode = 0;
    quint64 born = 0;     // the birth time in nanoseconds, 0 where the file system keeps none
    quint64 recorded = 0; // when the entry was first written, on the clock files are stamped with
    QByteArray path;      // encoded, absolute

    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const Entry &) const = default;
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

// The file system stamps a new file with the coarse clock: a file made after this
// moment is never born before it.
quint64 coarseNow()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
}

QString absolute(const QString &path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
}

// Why what info describes may hold what someone else wrote; "" when only this user
// can have written it.
QString othersMayWrite(const struct stat &info, const QString &path)
{
    if (info.st_uid != ::geteuid())
        return QStringLiteral("\"%1\" belongs to another user").arg(path);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others may write \"%1\"").arg(path);
    return QString();
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when name is prefix followed by the six letters and digits of randomSuffix().
bool hasSuffixAfter(const QByteArray &name, qsizetype prefixEnd)
{
    return name.size() == prefixEnd + 6 && std::all_of(name.cbegin() + prefixEnd, name.cend(), isAlnum);
}

// What the program makes under such a name, S_IFREG or S_IFDIR; 0 for a name it never
// gives, which no entry, whoever wrote it, can have removed.
mode_t kindOfName(const QByteArray &name)
{
    static const QByteArray kTemporary(".tmp-");
    static const QByteArray kPartial(".bak.part");
    for (const char *prefix : {"quorl-print-", "quorl-maintenance-"}) {
        const qsizetype length = qsizetype(std::strlen(prefix));
        if (name.startsWith(prefix) && hasSuffixAfter(name, length))
            return S_IFDIR;
    }
    const qsizetype temporary = name.size() - 6 - kTemporary.size();
    if (temporary > 0 && name.mid(temporary, kTemporary.size()) == kTemporary
        && hasSuffixAfter(name, temporary + kTemporary.size()))
        return S_IFREG;
    if (name.size() > kPartial.size() && name.endsWith(kPartial))
        return S_IFREG;
    return 0;
}

// Locks fd, waiting a moment at most.
bool lockSoon(int fd)
{
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= kLockWaitMilliseconds)
            return false;
        ::usleep(kLockRetryMicroseconds);
    }
    return true;
}

// The list, read and locked for as long as this lives, when it is this user's alone.
// The lock is a file only this user can open, so no one else can hold the program up.
class LockedList final
{
public:
    LockedList()
    {
        const QString folder = QFileInfo(registry::filePath()).absolutePath();
        QDir().mkpath(folder);
        m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info;
        if (m_folder < 0 || ::fstat(m_folder, &info) != 0)
            return;
        // What is judged is the folder open here, whatever its name leads to later.
        m_refusal = othersMayWrite(info, folder);
        if (!m_refusal.isEmpty())
            return;
        m_lock = ::openat(m_folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (m_lock < 0 || ::fstat(m_lock, &info) != 0)
            return;
        const QString lockPath = folder + QLatin1Char('/') + QLatin1String(kLockName);
        m_refusal = othersMayWrite(info, lockPath);
        if (m_refusal.isEmpty() && (!S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO))))
            m_refusal = QStringLiteral("others may open \"%1\"").arg(lockPath);
        if (!m_refusal.isEmpty() || !lockSoon(m_lock))
            return;
        m_held = readList(folder + QLatin1Char('/') + QLatin1String(kListName));
    }
    ~LockedList()
    {
        if (m_lock >= 0)
            ::close(m_lock);
        if (m_folder >= 0)
            ::close(m_folder);
    }
    LockedList(const LockedList &) = delete;
    LockedList &operator=(const LockedList &) = delete;

    // Read and locked: what write() writes is the list.
    bool held() const { return m_held; }
    // Why the list is not used, "" when it is or its lock was busy.
    QString refusal() const
    {
        return m_refusal.isEmpty()
            ? QString()
            : QStringLiteral("The list of temporary files to clean up was not used: %1.").arg(m_refusal);
    }
    const QList<Entry> &entries() const { return m_entries; }

    // Replaces the list whole, so a run killed while writing it leaves the old one.
    void write(const QList<Entry> &entries) const
    {
        if (!m_held)
            return;
        if (entries.isEmpty()) {
            ::unlinkat(m_folder, kListName, 0);
            return;
        }
        QByteArray text;
        for (const Entry &entry : entries)
            text += QByteArray::number(entry.token) + ' ' + QByteArray::number(entry.device) + ' '
                + QByteArray::number(entry.inode) + ' ' + QByteArray::number(entry.born) + ' '
                + QByteArray::number(entry.recorded) + ' ' + entry.path.toPercentEncoding("/") + '\n';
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
    // False when the list is there but may hold what someone else wrote.
    bool readList(const QString &path)
    {
        const int fd = ::openat(m_folder, kListName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT;
        QByteArray text;
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kListLimit)
            m_refusal = QStringLiteral("\"%1\" is no list of the program's").arg(path);
        else
            m_refusal = othersMayWrite(info, path);
        char buffer[8192];
        while (m_refusal.isEmpty() && text.size() <= kListLimit) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, got);
        }
        ::close(fd);
        if (!m_refusal.isEmpty())
            return false;
        for (const QByteArray &line : text.split('\n')) {
            // Entries of an earlier version have no time of recording.
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 5 && fields.size() != 6)
                continue;
            Entry entry{fields[0].toULongLong(), fields[1].toULongLong(), fields[2].toULongLong(),
                        fields[3].toULongLong(), fields.size() == 6 ? fields[4].toULongLong() : 0,
                        QByteArray::fromPercentEncoding(fields.last())};
            if (entry.token != 0 && entry.path.startsWith('/'))
                m_entries += entry;
        }
        return true;
    }

    int m_folder = -1;
    int m_lock = -1;
    bool m_held = false;
    QString m_refusal;
    QList<Entry> m_entries;
};

// Changes the list under its lock. False when the list could not be used.
template <typename Change>
bool changeList(Change change)
{
    const LockedList list;
    if (!list.held())
        return false;
    QList<Entry> entries = list.entries();
    change(entries);
    list.write(entries);
    return true;
}

// Changes this run's entry of token (none when it is not there) under the list's
// lock. False when the list could not be used.
template <typename Change>
bool changeEntry(quint64 token, Change change)
{
    return changeList([token, &change](QList<Entry> &entries) {
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [token](const Entry &entry) { return entry.token == token; });
        change(entries, found == entries.cend() ? qsizetype(-1) : qsizetype(found - entries.cbegin()));
    });
}

// True when the entry at name in folder is the root of another mount: what lies under
// it belongs to another file system, even one on the same device (a bind mount).
bool isMountPoint(int folder, const char *name, const struct stat &info, dev_t folderDevice)
{
    if (info.st_dev != folderDevice)
        return true;
    struct statx mount;
    return ::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &mount) == 0
        && (mount.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// A listing of the folder open as folderFd, on a handle of its own (closedir closes
// it); null when none can be had.
DIR *listingOf(int folderFd)
{
    const int listed = ::dup(folderFd);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries && listed >= 0)
        ::close(listed);
    return entries;
}

bool isEmptyFolder(int fd)
{
    DIR *entries = listingOf(fd);
    if (!entries)
        return false;
    bool empty = true;
    while (const dirent *entry = empty ? ::readdir(entries) : nullptr)
        empty = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
    ::closedir(entries);
    return empty;
}

// Whether the file at hand is the entry's. A known entry's is the very file made
// (device, inode and birth time, a birth time of 0 only where the file system keeps
// none). An entry whose run died before it could tell its file is judged by what the
// file still is: born after the entry was written, and empty, as a run leaves it
// before it writes anything.
bool isEntrysFile(const Entry &entry, const struct stat &info, quint64 born, int fd)
{
    if (entry.known())
        return quint64(info.st_dev) == entry.device && quint64(info.st_ino) == entry.inode && born == entry.born;
    if (entry.recorded == 0 || born == 0 || born < entry.recorded || fd < 0)
        return false;
    return S_ISDIR(info.st_mode) ? isEmptyFolder(fd) : info.st_size == 0;
}

enum class Outcome { Removed, Held, Dropped };

// Removes the recorded file or folder when its name is one the program gives, it is
// still the one recorded, this user's, no link, and nobody locks it. The open neither
// follows a link nor waits.
Outcome removeIfLeft(const Entry &entry)
{
    const auto [folderName, name] = folderAndName(entry.path);
    const mode_t kind = kindOfName(name);
    if (kind == 0)
        return Outcome::Dropped;
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Outcome::Dropped;
    Outcome outcome = Outcome::Dropped;
    struct stat named;
    struct stat parent;
    if (::fstat(folder, &parent) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && (named.st_mode & S_IFMT) == kind && named.st_uid == ::geteuid()
        && !isMountPoint(folder, name.constData(), named, parent.st_dev)) {
        const bool isFolder = kind == S_IFDIR;
        const int fd = ::openat(folder, name.constData(),
                                O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
        struct stat held;
        if (fd >= 0 && ::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
            && isEntrysFile(entry, held, birthOf(fd, "", AT_EMPTY_PATH), fd)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                outcome = Outcome::Held;
            else if (!stillLinked(fd, folder, name))
                outcome = Outcome::Dropped;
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
    const bool recorded = changeEntry(m_token, [this](QList<Entry> &entries, qsizetype) {
        entries += Entry{m_token, 0, 0, 0, coarseNow(), QFile::encodeName(m_path)};
    });
    // Without the list the file is made all the same, only not cleaned after a kill.
    if (!recorded) {
        m_path.clear();
        m_token = 0;
    }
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
                          found >= 0 ? entries[found].recorded : coarseNow(), QFile::encodeName(m_path)};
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
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillLinked(fd, name)) {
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
    return stillLinked(fd, AT_FDCWD, path);
}

bool stillLinked(int fd, int folderFd, const QByteArray &name)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0
        && ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

bool removeFolderContents(int folderFd)
{
    DIR *entries = listingOf(folderFd);
    if (!entries)
        return false;
    struct stat folder;
    bool removed = ::fstat(folderFd, &folder) == 0;
    while (const dirent *entry = removed ? ::readdir(entries) : nullptr) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info;
        // What is mounted here is another file system's, whoever put it there.
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || isMountPoint(folderFd, name, info, folder.st_dev)) {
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

int removeRecordedLeftovers(QString *refusal)
{
    QList<Entry> entries;
    {
        const LockedList list;
        if (refusal)
            *refusal = list.refusal();
        if (!list.held())
            return 0;
        entries = list.entries();
    }
    // Judged and removed without the list's lock, which no run may wait on for long:
    // the lock on each file keeps two clean-ups apart.
    int removed = 0;
    QList<Entry> done;
    for (const Entry &entry : std::as_const(entries)) {
        switch (removeIfLeft(entry)) {
        case Outcome::Removed: ++removed; done += entry; break;
        case Outcome::Held: break;
        case Outcome::Dropped: done += entry; break;
        }
    }
    if (done.isEmpty())
        return removed;
    // Only entries as they were judged: one its run recorded again meanwhile stays.
    changeList([&done](QList<Entry> &entries) {
        entries.removeIf([&done](const Entry &entry) { return done.contains(entry); });
    });
    return removed;
}

} // namespace quorl::paths
