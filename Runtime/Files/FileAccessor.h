#pragma once
// Open files: FileAccessor forwards the open-file operations of one entry to its accessor handler;
// EngineFile owns its entry and accessor, keeps a position and can retry an open. Also copying and
// moving files or folders between any two handlers, with a backup and rollback for moves.
#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystem.h"

class FileAccessor
{
public:
    FileAccessor();
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Opens a copy of the entry (bound again through the entry's handler).
    bool Open(const FileSystemEntry& entry, int mode, int flags);
    // The same, but the copy is bound afresh by the entry's path.
    bool OpenByPath(const FileSystemEntry& entry, int mode, int flags);
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* source, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten);
    bool Seek(int64_t offset, int origin);
    uint64_t Size();
    // True when never opened; else the handler's Close.
    bool Close();

    FileSystemEntry& Entry() { return m_Entry; }
    bool IsOpenAttempted() const { return m_Open; }

private:
    bool OpenCopy(int mode, int flags);

    FileSystemEntry m_Entry;
    bool m_Open;
};

struct EngineFile
{
    EngineFile();
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // Flag bit 1 (value 2): retry a failing open up to five attempts with 0.2 s pauses.
    bool Open(const FileSystemEntry& entry, int mode, int flags);
    bool OpenPath(const std::string& path, int mode, int flags);
    uint64_t ReadAt(uint64_t position, void* destination, uint64_t size);
    uint64_t Read(void* destination, uint64_t size);
    // True when every byte was written and the handler reported success.
    bool Write(const void* source, uint64_t size);
    bool WriteAt(uint64_t position, const void* source, uint64_t size);
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    // A failed close is logged ("Closing file " and the path); entry and accessor are freed anyway.
    bool Close();

    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    std::string m_Name;       // for the owner's use
    uint64_t m_OwnerWord;     // for the owner's use; cleared by Close

private:
    void Drop();
};

enum CopyFlags : int
{
    kCopyDeleteDestination = 1 << 0,
    kCopySkipExistingSourceFile = 1 << 2,
};

enum MoveFlags : int
{
    kMoveBackupDestination = 2, // the two low bits equal to 2
};

bool CopyFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags);
bool MoveWithBackup(FileSystemEntry& from, FileSystemEntry& to, int flags);
bool MoveByCopy(FileSystemEntry& from, FileSystemEntry& to, int flags);
bool MoveFileOrDirectory(const std::string& from, const std::string& to);

// Copies a file's bytes through two accessors in chunks of at most 64 KiB. byPath: bind both
// entries afresh by their paths.
bool CopyFileContents(const FileSystemEntry& source, const FileSystemEntry& destination, bool byPath);
