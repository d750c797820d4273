#include "Runtime/Utilities/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(const std::string& path, bool createFolders)
{
    Abandon();
    m_Path = path;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (createFolders && !parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::string pattern = path + ".tmp-XXXXXX";
    m_Fd = ::mkstemp(pattern.data());
    if (m_Fd < 0)
    {
        m_Error = "cannot create " + pattern + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(m_Fd, 0644);
    m_Temp = pattern;
    return true;
}

bool AtomicFile::Write(const uint8_t* bytes, size_t count)
{
    while (count > 0)
    {
        const ssize_t n = ::write(m_Fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_Error = "cannot write " + m_Temp + ": " + std::strerror(errno);
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (m_Fd < 0)
        return false;
    const bool synced = ::fsync(m_Fd) == 0;
    const bool closed = ::close(m_Fd) == 0;
    m_Fd = -1;
    if (!synced || !closed || ::rename(m_Temp.c_str(), m_Path.c_str()) != 0)
    {
        m_Error = "cannot store " + m_Path + ": " + std::strerror(errno);
        ::unlink(m_Temp.c_str());
        m_Temp.clear();
        return false;
    }
    m_Temp.clear();
    return true;
}

void AtomicFile::Abandon()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
    if (!m_Temp.empty())
        ::unlink(m_Temp.c_str());
    m_Temp.clear();
}

bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t count, std::string* error)
{
    AtomicFile f;
    const bool ok = f.Open(path) && f.Write(bytes, count) && f.Commit();
    if (!ok && error)
        *error = f.Error();
    return ok;
}

namespace
{
const char kTempMarker[] = ".tmp-";
constexpr size_t kTempMarkerLength = sizeof(kTempMarker) - 1;
constexpr size_t kTempSuffixLength = 6; // mkstemp's XXXXXX

// True when name is "<target>.tmp-" and six more characters.
bool IsTemporaryNameOf(const std::string& name, const std::string* target)
{
    if (name.size() < kTempMarkerLength + kTempSuffixLength + 1)
        return false;
    const size_t stem = name.size() - kTempMarkerLength - kTempSuffixLength;
    if (name.compare(stem, kTempMarkerLength, kTempMarker) != 0)
        return false;
    return target == nullptr || (stem == target->size() && name.compare(0, stem, *target) == 0);
}

int RemoveMatching(const std::filesystem::path& folder, const std::string* target)
{
    std::error_code ec;
    int removed = 0;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !IsTemporaryNameOf(name, target))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}
} // namespace

int RemoveStaleTemporaryFiles(const std::string& path)
{
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    if (name.empty())
        return 0;
    return RemoveMatching(p.parent_path(), &name);
}

int RemoveStaleTemporaryFilesIn(const std::string& folder)
{
    return RemoveMatching(std::filesystem::path(folder), nullptr);
}
