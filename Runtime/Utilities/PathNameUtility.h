#pragma once
// Engine path manipulation. Engine paths use '/' as their only separator; the conversions below turn
// backslashes into '/'. None of these functions touches the file system.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// a + b with exactly one '/' at the joint; an empty side gives the other one.
std::string AppendPathName(std::string_view a, std::string_view b);
// path + "." + extension; an empty extension gives the path.
std::string AppendPathNameExtension(std::string_view path, std::string_view extension);
// The text after the last '.' of the last component; "" when there is none.
std::string GetPathNameExtension(std::string_view path);
// The path without the last component's extension (the '.' included).
std::string DeletePathNameExtension(std::string_view path);
// The text after the last '/'; the whole path when it has none.
std::string GetLastPathNameComponent(std::string_view path);
// The parent path: trailing separators and the last component go, with the separators in front of
// it; "/" when only separators remain, "" when no separator is left.
std::string DeleteLastPathNameComponent(std::string_view path);
// Drops the first character of a path that starts with exactly one '/'.
std::string PathWithoutLeadingSlash(std::string_view path);

// Turns every '\\' of the zero-terminated text into '/' in place.
void ConvertSeparatorsToSlash(char* path);
// Backslashes become '/'; long-path ("//?/", "//?/UNC/"), device ("//./") and server ("//server")
// prefixes are removed.
std::string CanonicalizePathPrefixes(std::string_view path);
// Removes "." components, resolves ".." against the component before it and collapses repeated
// separators. In relative mode the result never starts with '/' and a leading ".." is dropped.
std::string NormalizePath(std::string_view path, bool relative);

// Skips the prefix (at the start only, or up to the end of its first occurrence) and then any '/'
// characters; returns a pointer into the text.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart);
// True when path is prefix itself or lies below it (ASCII letters compared without case).
bool IsSameOrChildPathIgnoringCase(std::string_view path, std::string_view prefix);

// The non-empty pieces between the separators, in order.
std::vector<std::string> SplitString(const char* text, size_t length, char separator);
inline std::vector<std::string> SplitString(std::string_view text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}

// Lower-cases ASCII letters; other bytes (UTF-8 sequences included) are left as they are.
void ToLowerInPlace(std::string& text);
