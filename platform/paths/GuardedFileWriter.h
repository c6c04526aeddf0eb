#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/paths/Leftovers.h"

// Writes a file so that no name can be turned against the program between the
// check and the write. The target's folder is opened once; the content goes into
// a new file made inside it (never one already there); once that is complete and
// on disk the target is looked at again, by what it is, and the new file renamed
// over its name within the same folder. A rename replaces a link's name, never the
// file it points at, so a name swapped meanwhile reaches neither the database nor
// a device, and a failure at any point leaves the target as it was.

namespace quorl::paths {

// How a write through the writer ended, for what the user is told.
enum class WriteOutcome {
    Written,
    NotOpened,            // refused, or no file can be made at the name (no such folder, no rights): its fault
    NotWritten,           // failed on the way, or the disk had no room for the file; the target stays as it was
    WrittenWithDiskError, // in place, but the disk reported an error while finishing
};

class GuardedFileWriter final
{
public:
    // localPath as the writer opens it (resolveForOpen()); databasePath is the
    // database in use, whose own files are never written, or "" when none is open.
    GuardedFileWriter(const QString &localPath, const QString &databasePath);
    ~GuardedFileWriter(); // without commit, the new file goes and the target stays
    GuardedFileWriter(const GuardedFileWriter &) = delete;
    GuardedFileWriter &operator=(const GuardedFileWriter &) = delete;

    // False when the target is refused (replaceRefusal()) or the new file cannot be made.
    bool open();
    bool write(const QByteArray &bytes);
    // Writes what is left of source, open for reading, piece by piece. False when a
    // write failed, or a read of source did (errorString() is then "").
    bool writeAllOf(QIODevice &source);
    // Puts the file in place and syncs its folder, so that done is on disk. False when
    // a write failed, the target is refused now, or the rename failed; and when the
    // disk reported an error after the rename, which isInPlace() then tells apart.
    bool commit();
    // True once the new file took the target's name: a later error does not undo that.
    bool isInPlace() const { return m_placed; }
    WriteOutcome outcome() const;

    // Why the last step failed, as a message that names the file and says what failed.
    QString errorString() const;

private:
    bool fail(const QString &error);
    bool failWithSystemError();
    bool syncFolder();
    void discard();

    QString m_path;
    QString m_databasePath;
    QByteArray m_name;
    QByteArray m_temporaryName;
    Leftover m_leftover;
    int m_folder = -1;
    int m_file = -1;
    bool m_opened = false;
    bool m_noRoom = false;
    bool m_failed = false;
    bool m_placed = false;
    QString m_error;
};

} // namespace quorl::paths
