#pragma once
// A file written under a temporary name in its folder and renamed into place once complete and
// synced, so that readers never see a partial file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Game
{
class AtomicFile
{
public:
    AtomicFile() = default;
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the folders of path as needed and opens the temporary file.
    bool Open(const std::string& path);
    bool Write(const uint8_t* bytes, size_t count);
    // Syncs, closes and renames onto the path.
    bool Commit();
    void Abandon();
    const std::string& Error() const { return m_Error; }

private:
    int m_Fd = -1;
    std::string m_Path;
    std::string m_Temp;
    std::string m_Error;
};

// Writes a whole file that way.
bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t count, std::string* error = nullptr);
} // namespace Game
