#pragma once

#include <QString>

// What the program makes on its way to a result (a writer's "<name>.tmp-XXXXXX", a
// partial archive, a painting or maintenance folder) is recorded in a small list in
// the program's own settings folder before it is made, and struck off once it is
// renamed into place or removed. A run killed in between leaves its entries; the
// next run removes what they name, and only that.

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

    // Records what was made at the path (open as fd), by which it is known later.
    void made(int fd);
    // The file was renamed into place or removed: nothing is left to clean.
    void strike();

private:
    QString m_path;
};

// Removes what dead runs of this program recorded and left, when it is still the
// file or folder recorded; drops entries whose file is gone. Returns how many were
// removed.
int removeRecordedLeftovers();

} // namespace quorl::paths
