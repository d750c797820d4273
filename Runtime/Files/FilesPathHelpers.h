#pragma once
// Path helpers the file systems need until the shared path utilities are available; these follow
// the shared definitions exactly and go away once they are.
#include <string>

namespace FilesPath
{
inline std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    bool aSlash = a.back() == '/';
    bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        return a + b.substr(1);
    if (aSlash || bSlash)
        return a + b;
    return a + "/" + b;
}

inline std::string AppendPathNameExtension(const std::string& path, const std::string& ext)
{
    if (ext.empty())
        return path;
    return path + "." + ext;
}

inline std::string GetLastPathNameComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return path.empty() ? std::string() : std::string("/");
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return std::string();
    size_t keep = slash;
    while (keep > 0 && path[keep - 1] == '/')
        --keep;
    if (keep == 0)
        return "/";
    return path.substr(0, keep);
}

inline std::string EngineStringToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return result;
}
}
