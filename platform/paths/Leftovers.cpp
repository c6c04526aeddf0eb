#include "platform/paths/Leftovers.h"

#include <utility>

namespace quorl::paths {

Leftover::Leftover(const QString &path)
    : m_path(path)
{
}

Leftover::~Leftover()
{
    strike();
}

Leftover::Leftover(Leftover &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
{
}

Leftover &Leftover::operator=(Leftover &&other) noexcept
{
    if (this != &other) {
        strike();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

void Leftover::made(int)
{
}

void Leftover::strike()
{
    m_path.clear();
}

int removeRecordedLeftovers()
{
    return 0;
}

} // namespace quorl::paths
