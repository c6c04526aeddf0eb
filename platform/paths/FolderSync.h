#pragma once

#include <QString>

// A rename lives in its folder: until the folder is synced, a power cut can bring
// the old file back under the name. Some file systems cannot sync a folder at all
// (they answer EINVAL or ENOTSUP); there the rename is as safe as it gets, so such a
// folder counts as synced, as SQLite counts it.

namespace quorl::paths {

// Syncs the folder open as folderFd. False, with errno set, when the disk reported
// an error.
bool syncFolder(int folderFd);

// The same for the folder that holds path (a file's path, not the folder's own).
bool syncFolderOf(const QString &path);

} // namespace quorl::paths
