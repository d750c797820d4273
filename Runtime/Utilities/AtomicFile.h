#pragma once
// A file written under a temporary name in its folder ("<path>.tmp-XXXXXX") and renamed into place
// once complete and synced, so that readers never see a partial file and a write killed half-way
// leaves the previous file as it was. A killed write leaves its temporary file behind; owners
// remove those when they start (RemoveStaleTemporaryFiles).

#include <cstddef>
#include <cstdint>
#include <string>

class AtomicFile
{
public:
    AtomicFile() = default;
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Opens the temporary file, creating the folders of path as needed unless told not to (then
    // a missing folder fails the open).
    bool Open(const std::string& path, bool createFolders = true);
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

// Removes the temporary files that killed writes of path left beside it; answers how many.
int RemoveStaleTemporaryFiles(const std::string& path);
// The same for every file of the folder (not its sub-folders).
int RemoveStaleTemporaryFilesIn(const std::string& folder);
