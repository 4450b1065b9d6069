/*
 * Compares files through keys built from device and inode, or from the normalized name when no
 * identity can be had.
 */
#include "base/same_file.h"

namespace velmar {

FileId IdOf(const platform::FileInfo& info)
{
    return FileId{info.device, info.inode};
}

FileKey FileKeyOf(const std::string& name)
{
    if (const auto id = FileIdOf(name))
        return {true, id->device, id->inode, {}};
    return {false, 0, 0, NameOf(PathOf(name).lexically_normal())};
}

bool SameFile(const std::string& a, const std::string& b)
{
    return FileKeyOf(a) == FileKeyOf(b);
}

}  // namespace velmar
