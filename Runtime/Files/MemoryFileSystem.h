#pragma once
// The memory file system ("mem:/"): whole files and folders kept in memory, for downloaded data
// that loaders expect to find under a path. Files are MemoryFile objects over shared,
// reference-counted data stores.
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesMutex.h"
#include "Runtime/Memory/StlAllocator.h"

// A memory file's bytes. Every operation runs under the store's own lock; LockBuffer keeps it
// locked until UnlockBuffer.
class MemoryFileData : public ThreadSharedObject
{
public:
    virtual bool LockBuffer(void** buffer) = 0;
    virtual void UnlockBuffer(void* buffer) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) = 0;
    virtual uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
};

// Grows in fixed blocks; written data never moves, and blocks never written read as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockBuffer(void** buffer) override;
    void UnlockBuffer(void* buffer) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    // Block slots, including empty ones, and how many blocks are allocated.
    size_t BlockSlotCount();
    size_t AllocatedBlockCount();

private:
    MemLabelIdentifier m_Label;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size;
    FilesMutex m_Lock;
};

// One contiguous block. It may wrap a caller's buffer without copying; wrapped memory that the store
// does not own is never reallocated by a write, so its capacity is a hard limit.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // bytes and size: wraps the bytes (takeOwnership: they were allocated with the label and are
    // freed with the store). Size without bytes: reserves that capacity.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockBuffer(void** buffer) override;
    void UnlockBuffer(void* buffer) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteAt(uint64_t position, uint64_t size, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    uint64_t Capacity();
    bool OwnsMemory();

private:
    bool GrowOwned(uint64_t capacity);

    MemLabelIdentifier m_Label;
    uint8_t* m_Data;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
    FilesMutex m_Lock;
};

class IFile
{
public:
    virtual ~IFile() {}
    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    virtual bool Flush() { return true; }
};

class MemoryFile : public IFile
{
public:
    // Takes a reference to the data; without data the file makes its own store with the label.
    MemoryFile(MemLabelIdentifier label, MemoryFileData* data, int mode);
    ~MemoryFile() override;

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* source, uint64_t* bytesWritten) override;
    // Origin 3 measures back from the end (size minus offset); a target past the end is refused.
    bool Seek(int64_t offset, int origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    MemoryFileData* Data() { return m_Data; }

private:
    MemoryFileData* m_Data;
    int m_Mode;
    MemLabelIdentifier m_Label;
    uint64_t m_Position;
};

struct MemoryFileNode
{
    enum State : int32_t
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kIdle = 8,
    };

    MemoryFileData* data = nullptr; // none for a folder
    FileTime modificationTime;
    int32_t state = kIdle;
};

class MemoryFileSystem : public FileSystemHandler
{
public:
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FileSystemEntry& entry, int mode, int flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void BindEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry& entry) override {}
    const char* Name() override { return "Memory"; }
    bool ParentDirectory(const char* path, std::string& parent) override;
    const char* LastPathComponent(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    FileTime LastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteTree(FileSystemEntry& entry) override { return false; }
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool Enumerate(const char* path, FileEnumerationList& list, bool recursive, int unused, uint32_t filter) override;
    bool Exists(FileSystemEntry& entry) override;

    // Gives the path's node a store over the bytes (no copy; takeOwnership: the bytes were
    // allocated with label File and are freed with the store).
    bool SetFileData(const char* path, void* bytes, uint64_t size, bool takeOwnership);

    const std::string& Prefix() const { return m_Prefix; }
    // The node key of a path: the text after the prefix, without leading '/', one trailing '/'
    // removed, ASCII letters lowered.
    std::string KeyOfPath(const char* path) const;

private:
    typedef std::map<std::string, MemoryFileNode*, std::less<std::string>,
                     stl_allocator<std::pair<const std::string, MemoryFileNode*>, kMemFile>>
        NodeMap;

    MemoryFileNode* FindNode(const std::string& key);
    // A new node is a folder (no data) unless asFile.
    MemoryFileNode* GetOrCreateNode(const std::string& key, bool asFile);
    void FreeNode(MemoryFileNode* node);
    // The first key below the folder key, and whether a key lies below it.
    NodeMap::iterator FirstDescendant(const std::string& key);
    static bool IsDescendant(const std::string& key, const std::string& folderKey);

    std::string m_Prefix;
    NodeMap m_Nodes;
    FilesMutex m_Lock;
};
