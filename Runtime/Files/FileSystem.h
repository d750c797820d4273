#pragma once
// The engine's one file system: a default handler for ordinary paths plus handlers mounted at run
// time that claim paths by prefix. A path is bound to its handler once, in a FileSystemEntry, and
// every operation on that entry goes straight to the handler.
#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Files/FilesMutex.h"
#include "Runtime/Memory/DynamicArray.h"

class FileSystemHandler;
class FileAccessorHandler;
class LocalFileSystemHandler;
class MemoryFileSystem;

// Longest path an entry holds, in bytes; the buffers have one more byte for the terminator.
constexpr size_t kMaxEntryPathLength = 1039;
constexpr size_t kEntryPathBufferSize = kMaxEntryPathLength + 1;

// Result of the last failed operation on an entry; the same numbers for every handler.
enum FileStatus : int32_t
{
    kFileStatusNone = 0,
    kFileStatusNotFound = 1,
    kFileStatusAccessDenied = 9,
    kFileStatusDifferentDevice = 10,
    kFileStatusOther = 14,
};

enum FileOpenMode : int
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,      // create or truncate
    kFileOpenReadWrite = 2,  // created empty when missing
    kFileOpenAppend = 3,     // created when missing, positioned at the end
};

enum FileSeekOrigin : int
{
    kFileSeekBegin = 1,
    kFileSeekCurrent = 2,
    kFileSeekEnd = 3,
};

// Enumeration filter flags; a skipped entry is neither listed nor descended into.
enum FileEnumerationFilter : uint32_t
{
    kSkipHiddenFiles = 1u << 1,
    kSkipHiddenDirectories = 1u << 2,
    kSkipVisibleFiles = 1u << 3,
    kSkipVisibleDirectories = 1u << 4,
    kSkipDotNames = 1u << 5,
};

// File flags of SetFlags. Bits 0 and 3 ask the device to leave the file out of its backup.
enum FileFlags : uint32_t
{
    kFileFlagExcludeFromBackup = 1u << 0,
    kFileFlagTemporary = 1u << 1,
    kFileFlagDontIndex = 1u << 3,
};

// A file's time stamp: the high 16 bits of the 48-bit Unix time in seconds, 16 zero bits, then the
// low 32 bits. All zero is the empty time.
struct FileTime
{
    uint16_t high = 0;
    uint16_t zero = 0;
    uint32_t low = 0;

    static FileTime FromUnixSeconds(int64_t seconds)
    {
        FileTime t;
        t.high = (uint16_t)(((uint64_t)seconds >> 32) & 0xFFFF);
        t.low = (uint32_t)((uint64_t)seconds & 0xFFFFFFFFu);
        return t;
    }
    int64_t UnixSeconds() const { return (int64_t)(((uint64_t)high << 32) | low); }
    bool IsEmpty() const { return high == 0 && zero == 0 && low == 0; }
    bool operator==(const FileTime& other) const { return high == other.high && zero == other.zero && low == other.low; }
};

struct FileEnumerationEntry
{
    char path[kEntryPathBufferSize];
    FileTime modificationTime;
    uint8_t isDirectory;
    uint8_t isSymbolicLink;
    uint8_t isHidden;

    FileEnumerationEntry() : modificationTime(), isDirectory(0), isSymbolicLink(0), isHidden(0) { path[0] = 0; }
    // False (and the path left empty) when the text does not fit: a cut path would name another file.
    bool SetPath(const char* text);
};

typedef dynamic_array<FileEnumerationEntry> FileEnumerationList;

// True when the filter flags skip an entry; name is the entry's own name (for the '.' test).
bool IsSkippedByEnumerationFilter(const FileEnumerationEntry& entry, const char* name, uint32_t filter);

// A path bound to the handler that serves it.
class FileSystemEntry
{
public:
    FileSystemEntry();
    explicit FileSystemEntry(const char* path);
    explicit FileSystemEntry(const std::string& path) : FileSystemEntry(path.c_str()) {}
    // The copy keeps path, handler and accessor handler, not the open file or the status, and is
    // bound again through its handler.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Binds the entry to the path. A path longer than kMaxEntryPathLength bytes (or none) is refused:
    // the entry stays unbound with an empty path, status kFileStatusOther, and the answer is false.
    bool SetPath(const char* path);
    bool SetPath(const std::string& path) { return SetPath(path.c_str()); }
    // Back to the unbound state (the handler's ReleaseEntry runs).
    void Reset();

    // For handlers that redirect an entry: replaces the path text without binding. False (path
    // unchanged) when the text does not fit.
    bool SetPathText(const char* path);
    // Binds the exact path text (no separator conversion, no handler lookup) to the handler; for a
    // handler's own listings, whose paths must reach that handler unchanged. False when refused.
    bool BindToHandler(const char* path, FileSystemHandler* handler);

    const char* Path() const { return m_Path; }
    // The part after the last '/', else after the last '\\', else the whole path.
    const char* Name() const;

    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* AccessorHandler() const { return m_AccessorHandler; }
    bool IsBound() const { return m_Handler != nullptr; }

    // Forwarding operations; an unbound entry answers false or 0.
    bool IsDirectory();
    bool Exists();
    bool IsDirectoryCreated() { return IsDirectory() && Exists(); }
    bool IsLocked();
    bool CreateFile();
    bool CreateDirectory();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t values);
    uint64_t Size();

    // Handler-owned state, set by the handlers of this system.
    FileSystemHandler* m_Handler;
    FileAccessorHandler* m_AccessorHandler;
    void* m_Handle;
    int32_t m_Status;

private:
    char m_Path[kEntryPathBufferSize];
};

// Open-file operations; every handler of this system is also its own accessor handler.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() {}
    // flags: not read by any handler of this system.
    virtual bool Open(FileSystemEntry& entry, int mode, int flags) = 0;
    // The out counts may be null.
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, int origin) = 0;
    virtual uint64_t Position(FileSystemEntry& entry) = 0;
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    virtual uint64_t Size(FileSystemEntry& entry) = 0;
};

// The last component of a path, after its last '/' or, failing that, its last '\\'; null for null.
const char* LastPathComponentOf(const char* path);

class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) = 0;
    virtual std::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Sets the entry's handler and accessor handler (a redirecting handler may rewrite the path and
    // bind another handler).
    virtual void BindEntry(FileSystemEntry& entry) = 0;
    virtual void ReleaseEntry(FileSystemEntry& entry) = 0;
    virtual const char* Name() = 0;
    virtual bool ParentDirectory(const char* path, std::string& parent) { return false; }
    virtual const char* LastPathComponent(const char* path) { return nullptr; }
    virtual bool IsDirectory(FileSystemEntry& entry) = 0;
    virtual bool IsSymbolicLink(FileSystemEntry& entry) { return false; }
    virtual FileTime LastModified(FileSystemEntry& entry) { return FileTime(); }
    // Another user holds the file (or, for a directory, a file in it).
    virtual bool IsLocked(FileSystemEntry& entry) { return false; }
    virtual bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) { return false; }
    virtual bool CreateFile(FileSystemEntry& entry) { return false; }
    // One level.
    virtual bool CreateDirectory(FileSystemEntry& entry) = 0;
    virtual bool Delete(FileSystemEntry& entry, bool recursive) = 0;
    virtual bool DeleteTree(FileSystemEntry& entry)
    {
        Delete(entry, true);
        return true;
    }
    virtual bool ResolveLink(FileSystemEntry& entry, FileSystemEntry& target) { return false; }
    // Both entries are served by this handler.
    virtual bool Copy(FileSystemEntry& source, FileSystemEntry& destination) { return false; }
    virtual bool Move(FileSystemEntry& source, FileSystemEntry& destination) { return false; }
    virtual bool CheckAccess(FileSystemEntry& entry, int mode) { return false; }
    // Appends to the list. The word before the filter is not read by any handler.
    virtual bool Enumerate(const char* path, FileEnumerationList& list, bool recursive, int unused, uint32_t filter) = 0;
    virtual bool Exists(FileSystemEntry& entry) = 0;
};

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The last mounted handler that claims the path, else the default handler.
    FileSystemHandler* GetHandlerForPath(const char* path);
    // Appends (null is ignored, duplicates are not checked).
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence, keeping the order of the others.
    void Unmount(FileSystemHandler* handler);
    bool IsMounted(FileSystemHandler* handler) const;

    MemoryFileSystem* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();

    std::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    bool Enumerate(const FileSystemEntry& entry, FileEnumerationList& list, bool recursive, uint32_t filter);
    bool Delete(const char* path, bool recursive);
    // Creates every missing level; always true.
    bool CreateDirectoryRecursive(const char* path);

    LocalFileSystemHandler* GetLocalHandler() { return m_DefaultHandler; }
    std::string GetApplicationContentsPath();
    std::string GetLastErrorText();

private:
    LocalFileSystemHandler* m_DefaultHandler;
    MemoryFileSystem* m_MemoryFileSystem;
    dynamic_array<FileSystemHandler*> m_Mounted;
    mutable FilesMutex m_Lock;
    int32_t m_MemoryFileSystemUseCount;
};

void CreateFileSystem();
void DestroyFileSystem();
// The instance, or null outside CreateFileSystem/DestroyFileSystem.
FileSystem* GetFileSystemPointer();
FileSystem& GetFileSystem();

// Free path functions.
bool EngineDirectoryExists(const std::string& path);
bool EngineFileExists(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);
bool ReadStringFromFile(std::string* text, const std::string& path);
bool WriteBytesToFile(const void* data, uint64_t size, const std::string& path);
// The same, written beside the file and renamed over it once synced, so that a write cut short
// (a killed process) leaves the previous file whole; on a handler other than the device's own
// files, a plain write.
bool WriteBytesToFileAtomically(const void* data, uint64_t size, const std::string& path);
bool ReadFromFile(const std::string& path, void* destination, uint64_t position, uint64_t size);
uint64_t GetFileLength(const std::string& path);
bool IsFileOrDirectoryInUse(const std::string& path);
bool DeletePathRecursive(const std::string& path);
bool CreateDirectoryIfMissing(const std::string& path);
bool CreateFileIfMissing(const std::string& path);
bool CreateDirectoryLogged(const std::string& path);
bool SetFileFlags(const std::string& path, uint32_t mask, uint32_t values);

// The process-wide current directory that relative paths resolve against.
std::string GetCurrentDirectory();
// Answers the previous value. A path longer than kMaxEntryPathLength is refused with an error
// and leaves the current directory unchanged.
std::string SetCurrentDirectory(const std::string& path);
void ClearCurrentDirectory();
std::string GetApplicationContentsPath();
