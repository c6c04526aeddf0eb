/*
 * Maps paths written the Windows way (drive letters, backslashes, any letter case) or as local
 * paths onto this system's files. A drive letter picks a folder from driveRoot(), a leading
 * separator without a drive means drive C, and any other relative path starts at programFolder().
 * resolve() folds "." and ".." by text, while resolveForOpen() leaves them for the kernel. Each
 * part is matched against the folder's entries ignoring letter case, so a name written in another
 * case reaches the file that exists.
 */
#include "platform/paths/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace quorl::paths {
namespace {

// Empty until setProgramFolder() sets it; setting it to "" makes programFolder() fall back again.
QString s_programFolder;

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool hasDrive(const QString &path)
{
    // Only an ASCII letter counts as a drive, so "é:x" is taken as a relative path.
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 0x80;
}

// The entry of folder named like name, preferring the exact spelling, else the first
// in name order that differs only in letter case; empty when none. The kernel is
// asked with the folder's path as it stands (QDir would fold its ".." by text).
QString matchEntry(const QString &folder, const QString &name)
{
    // The exact name is one look-up; only another spelling needs the whole folder read.
    struct stat exact;
    const QString joined = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    if (::lstat(QFile::encodeName(joined).constData(), &exact) == 0)
        return name;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QString();
    QString found;
    while (const dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName == name) {
            found = entryName;
            break;
        }
        // Among several matches that differ only in case, the least in UTF-16 order wins, so
        // listing order does not matter: for "readme.txt", "README.TXT" beats "ReadMe.txt" because
        // 'E' sorts before 'e'.
        if (entryName.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entryName < found))
            found = entryName;
    }
    ::closedir(dir);
    return found;
}

// root has no trailing "/" (except the file-system root "/" itself).
QString walk(const QString &root, const QString &rest, bool keepTrailing)
{
    QStringList parts;
    for (const QString &part : rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." with nothing before it is dropped, so the path never climbs above root:
            // "C:\..\x" gives driveRoot('C') + "/x".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts += part;
    }
    QString current = root;
    bool onDisk = QFileInfo(root).isDir();
    for (const QString &part : std::as_const(parts)) {
        QString name = part;
        if (onDisk) {
            const QString found = matchEntry(current, part);
            // Once a part is missing, nothing beneath it can exist, so the remaining parts are
            // appended as written without reading the disk.
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += name;
    }
    if (keepTrailing && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

// As walk(), but every part kept as given, "." and ".." included.
QString walkForOpen(const QString &root, const QString &rest)
{
    QString current = root;
    const QStringList parts = rest.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QString &part = parts.at(index);
        const bool last = index == parts.size() - 1;
        // Empty parts from doubled separators are skipped, but a final empty part adds a trailing
        // "/", so "a\" stays a folder path.
        if (part.isEmpty() && !last)
            continue;
        QString name = part;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")) {
            // Matched against current as built, ".." included, so the kernel resolves it through
            // links; a part that is not found keeps its spelling.
            const QString found = matchEntry(current, part);
            if (!found.isEmpty())
                name = found;
        }
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += name;
    }
    return current;
}

QString envFolder(const char *name)
{
    QString value = qEnvironmentVariable(name);
    // Trailing slashes are cut so that a root joins with a single "/", but "/" alone is kept.
    while (value.size() > 1 && value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

} // namespace

QString resolve(const QString &windowsOrLocalPath)
{
    const QString path = windowsOrLocalPath.trimmed();
    if (path.isEmpty())
        return QString();
    // A trailing separator marks a folder and is kept on the result.
    const bool keepTrailing = isSeparator(path.back());
    if (path.startsWith(QLatin1Char('/')))
        return walk(QStringLiteral("/"), path, keepTrailing);
    if (hasDrive(path))
        return walk(driveRoot(path.at(0)), path.mid(2), keepTrailing);
    if (isSeparator(path.front()))
        return walk(driveRoot(QLatin1Char('C')), path, keepTrailing);
    return walk(programFolder(), path, keepTrailing);
}

QString resolveForOpen(const QString &windowsOrLocalPath)
{
    const QString &path = windowsOrLocalPath;
    // Local absolute paths reach the open call untouched, neither trimmed nor matched by case.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    if (hasDrive(path))
        return walkForOpen(driveRoot(path.at(0)), path.mid(2));
    if (isSeparator(path.front()))
        return walkForOpen(driveRoot(QLatin1Char('C')), path);
    return walkForOpen(programFolder(), path);
}

QString resolveFromCurrentFolder(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || hasDrive(trimmed) || isSeparator(trimmed.front()))
        return resolve(trimmed);
    // Relative paths start at the process's current folder here: "docs\a.txt" with current folder
    // "/home/u" is walked as "/home/u/docs/a.txt" from "/".
    return walk(QStringLiteral("/"), QDir::currentPath() + QLatin1Char('/') + trimmed, isSeparator(trimmed.back()));
}

QString driveRoot(QChar driveLetter)
{
    const QChar upper = driveLetter.toUpper();
    const QString own = envFolder(QStringLiteral("QUORL_DRIVE_%1").arg(upper).toLatin1().constData());
    if (!own.isEmpty())
        return own;
    QString cRoot = envFolder("QUORL_DRIVE_C");
    if (cRoot.isEmpty()) {
        QString dataHome = envFolder("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
        if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
            dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        cRoot = dataHome + QStringLiteral("/quorl-marina/drive_c");
    }
    if (upper == QLatin1Char('C'))
        return cRoot;
    // Other drives sit beside drive C: with drive C at ".../quorl-marina/drive_c", D maps to
    // ".../quorl-marina/drive_d".
    return QFileInfo(cRoot).absolutePath() + QStringLiteral("/drive_") + upper.toLower();
}

QString programFolder()
{
    if (!s_programFolder.isEmpty())
        return s_programFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &localFolder)
{
    s_programFolder = localFolder;
}

QString tempFolder()
{
    return QDir::tempPath();
}

QString joinWindows(const QString &folder, const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && isSeparator(name.at(start)))
        ++start;
    const QString tail = name.mid(start);
    if (folder.isEmpty())
        return tail;
    if (isSeparator(folder.back()))
        return folder + tail;
    // The separator follows the folder's style: "C:\data" with "\x.txt" gives "C:\data\x.txt",
    // while "/data" gives "/data/x.txt".
    const QChar separator = folder.startsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    return folder + separator + tail;
}

} // namespace quorl::paths
