/*
 * Joins path text without touching the disk: "a" and "b" give "a/b".
 */
#include "update/fs/FileSystem.h"

namespace quor::db
{

std::string FileSystem::join(const std::string& a, const std::string& b) const
{
    if (a.empty())
        return b;
    if (a.back() == '/' || a.back() == '\\')
        return a + b;
    return a + "/" + b;
}

} // namespace quor::db
