#pragma once

#include <QString>

#include "platform/paths/Leftovers.h"

namespace quorl {

// The files a backup, restore or compact writes on the way to its result: its
// temporary folder (where the archive library writes too) and a safety copy's
// "DB.bak.part", each recorded in the list of what a run makes. The run that makes one holds a lock on it (flock) for as
// long as it exists. The kernel drops that lock when the process ends, however it
// ends, so an entry nobody locks was left by a dead run. Unlike a process ID in the
// name, a lock cannot be taken for a later process that got the same number.

// A temporary folder "quorl-maintenance-XXXXXX" in the system's temporary folder,
// locked while it lives and removed with everything in it when it goes. Throws
// std::runtime_error when none can be made.
class MaintenanceFolder
{
public:
    MaintenanceFolder();

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    paths::TemporaryFolder m_folder;
};

// The empty file "<target>.part", locked, for a file to be built and then put in
// place; removed unless it was. Throws std::runtime_error when it cannot be made, or
// when a running instance of the program is building it.
class PartialFile
{
public:
    explicit PartialFile(const QString &target);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    QString path() const { return m_path; }
    // Syncs the contents, renames the file to the target and syncs the folder, so
    // the target is there, complete, after a power cut. Throws when a step fails.
    void putInPlace();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    bool m_placed = false;
    paths::Leftover m_entry;
};

// Removes what dead runs of this user recorded and left, and nothing else: nothing is
// removed for its name alone. What a running instance holds is kept, and links are
// never followed. Returns how many were removed. Throws std::runtime_error, naming
// it, when the name of safetyCopy's partial file is taken by anything but a plain file.
int removeDeadLeftovers(const QString &safetyCopy);

} // namespace quorl
