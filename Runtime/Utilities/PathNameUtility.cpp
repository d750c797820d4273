#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Index of the '.' that starts the last component's extension, or npos.
size_t FindExtensionDot(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return std::string_view::npos;
    return dot;
}

std::string BackslashesToSlashes(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
    {
        if (c == '\\')
            c = '/';
    }
    return result;
}

// Removes the first path component of text (up to, not including, the next '/').
std::string_view DropFirstComponent(std::string_view text)
{
    size_t slash = text.find('/');
    return slash == std::string_view::npos ? std::string_view() : text.substr(slash);
}
}

std::string AppendPathName(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);

    bool aSlash = a.back() == '/';
    bool bSlash = b.front() == '/';
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    if (aSlash && bSlash)
        result.append(b.substr(1));
    else if (aSlash || bSlash)
        result.append(b);
    else
    {
        result.push_back('/');
        result.append(b);
    }
    return result;
}

std::string AppendPathNameExtension(std::string_view path, std::string_view extension)
{
    if (extension.empty())
        return std::string(path);
    std::string result;
    result.reserve(path.size() + extension.size() + 1);
    result.append(path);
    result.push_back('.');
    result.append(extension);
    return result;
}

std::string GetPathNameExtension(std::string_view path)
{
    size_t dot = FindExtensionDot(path);
    if (dot == std::string_view::npos)
        return std::string();
    return std::string(path.substr(dot + 1));
}

std::string DeletePathNameExtension(std::string_view path)
{
    size_t dot = FindExtensionDot(path);
    if (dot == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string GetLastPathNameComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string DeleteLastPathNameComponent(std::string_view path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    size_t slash = path.substr(0, end).rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    size_t keep = slash;
    while (keep > 0 && path[keep - 1] == '/')
        --keep;
    if (keep == 0)
        return std::string("/");
    return std::string(path.substr(0, keep));
}

std::string PathWithoutLeadingSlash(std::string_view path)
{
    if (!path.empty() && path[0] == '/' && (path.size() < 2 || path[1] != '/'))
        return std::string(path.substr(1));
    return std::string(path);
}

void ConvertSeparatorsToSlash(char* path)
{
    if (path == nullptr)
        return;
    for (; *path != '\0'; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

std::string CanonicalizePathPrefixes(std::string_view input)
{
    std::string converted = BackslashesToSlashes(input);
    std::string_view path(converted);

    if (path.starts_with("//?/UNC/"))
    {
        // "//?/UNC/server/share/..." names the same place as "//server/share/...": the server goes.
        return std::string(DropFirstComponent(path.substr(8)));
    }
    if (path.starts_with("//?/"))
    {
        // "//?/C:/dir" is the plain path behind the long-path marker.
        return std::string(path.substr(4));
    }
    if (path.starts_with("//./"))
    {
        // "//./device/..." : the device name goes with the prefix.
        return std::string(DropFirstComponent(path.substr(4)));
    }
    if (path.size() > 2 && path.starts_with("//") && path[2] != '/')
    {
        // "//server/share/..." loses its server part.
        return std::string(DropFirstComponent(path.substr(2)));
    }
    return converted;
}

std::string NormalizePath(std::string_view input, bool relative)
{
    std::string path = CanonicalizePathPrefixes(input);
    size_t doubled;
    while ((doubled = path.find("//")) != std::string::npos)
        path.erase(doubled, 1);

    bool leadingSlash = !path.empty() && path.front() == '/';
    bool trailingSlash = !path.empty() && path.back() == '/';

    std::vector<std::string_view> parts;
    std::string_view rest(path);
    bool first = true;
    while (!rest.empty())
    {
        size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (component.empty())
            continue;
        bool isFirst = first;
        first = false;
        if (component == ".")
            continue;
        if (component == "..")
        {
            if (isFirst)
            {
                if (!relative)
                    parts.push_back(component);
            }
            else if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(component);
    }

    std::string result;
    if (parts.empty())
        return result;
    if (leadingSlash && !relative)
        result.push_back('/');
    for (std::string_view part : parts)
    {
        result.append(part);
        result.push_back('/');
    }
    if (!trailingSlash)
        result.pop_back();
    return result;
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart)
{
    if (atStart)
    {
        if (strncmp(path, prefix, prefixLength) == 0)
            path += prefixLength;
    }
    else if (prefixLength > 0)
    {
        std::string_view text(path);
        size_t found = text.find(std::string_view(prefix, prefixLength));
        if (found != std::string_view::npos)
            path += found + prefixLength;
    }
    while (*path == '/')
        ++path;
    return path;
}

bool IsSameOrChildPathIgnoringCase(std::string_view path, std::string_view prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (ToLowerASCII(path[i]) != ToLowerASCII(prefix[i]))
            return false;
    }
    if (path.size() == prefix.size() || prefix.empty())
        return true;
    return path[prefix.size()] == '/' || prefix.back() == '/';
}

std::vector<std::string> SplitString(const char* text, size_t length, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

void ToLowerInPlace(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}
