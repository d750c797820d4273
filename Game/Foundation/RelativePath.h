#pragma once
// The check that a name read from outside stays inside the folder it is joined to.

#include <algorithm>
#include <string>

namespace Game
{
// A relative path that cannot leave its folder: not empty, no leading '/', no '\' or NUL, and every
// '/'-separated part neither empty nor ".." (nor "." unless dot parts are allowed).
inline bool IsContainedRelativePath(const std::string& path, bool allowDotParts)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".." || (!allowDotParts && part == "."))
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace Game
