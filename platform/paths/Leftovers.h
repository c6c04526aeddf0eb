#pragma once

#include <QByteArray>
#include <QString>

// What the program makes on its way to a result (a writer's "<name>.tmp-XXXXXX", a
// safety copy's "<name>.bak.part", a painting or maintenance folder) is recorded in a
// small list in the program's own settings folder before it is made, and struck off
// once it is renamed into place or removed. A run killed in between leaves its
// entries; the next run removes what they name, and only that: nothing is ever
// removed for its name alone.
//
// The list decides what is deleted, so it is used only where no one else can have
// written it: the list, its lock and the folder holding them belong to this user and
// no one else may write them. Elsewhere (a settings file in a shared folder) nothing
// is recorded and nothing removed. The list's lock is waited on for a moment at most:
// past that the step goes on without the list.
//
// A run holds a lock (flock) on each file or folder it recorded for as long as the
// entry lives. The kernel drops it when the process ends, however it ends, so an
// entry whose file nobody locks was left by a dead run; a later process that got
// the same process ID takes over no lock.

namespace quorl::paths {

// One entry of the list, for as long as its file or folder may exist.
class Leftover final
{
public:
    Leftover() = default;
    // Records that path is about to be made by this run.
    explicit Leftover(const QString &path);
    ~Leftover(); // strikes the entry off
    Leftover(Leftover &&other) noexcept;
    Leftover &operator=(Leftover &&other) noexcept;
    Leftover(const Leftover &) = delete;
    Leftover &operator=(const Leftover &) = delete;

    // Records what was made at the path (open as fd), by which it is known later, and
    // locks it until the entry is struck off.
    void made(int fd);
    // The file was renamed into place or removed: nothing is left to clean.
    void strike();

private:
    QString m_path;
    quint64 m_token = 0;
    int m_lock = -1;
};

// A private folder "<prefix>XXXXXX" (prefix holds the parent folder), recorded,
// locked while it lives and removed with everything in it when it goes.
class TemporaryFolder final
{
public:
    explicit TemporaryFolder(const QString &prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Why none could be made.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
    Leftover m_entry;
};

// Six random letters and digits, ending the name of a file or folder a run makes.
QByteArray randomSuffix();

// True while fd still is the entry at path (encoded): a clean-up of another run may
// have removed the entry between its creation and the lock taken on it.
bool stillLinked(int fd, const QByteArray &path);
// The same for the entry name inside the folder open as folderFd.
bool stillLinked(int fd, int folderFd, const QByteArray &name);

// Removes what the folder open as folderFd holds, links as links: nothing outside it
// is touched, and nothing under a mount point within it. False when something stayed.
bool removeFolderContents(int folderFd);

// Removes what dead runs of this program recorded and left, when its name has a shape
// the program gives, it is still the file or folder recorded (the same device, inode
// and birth time, this user's, no link) and no live run locks it; drops entries whose
// file is gone or is another. Returns how many were removed. refusal, when given, is
// set to why the list was not used (it is not this user's alone), else "".
int removeRecordedLeftovers(QString *refusal = nullptr);

} // namespace quorl::paths
