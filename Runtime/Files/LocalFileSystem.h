#pragma once
// The default handler: the device's own files through stdio streams and the POSIX file calls, and
// the engine's well-known folders.
#include <string>

#include "Runtime/Files/FileSystem.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string ApplicationPath() = 0;
    virtual std::string ApplicationContentsPath() = 0;
    virtual std::string ManagedPath() = 0;
    virtual std::string DataPath() = 0;
    virtual std::string CachesPath() = 0;
    virtual std::string PersistentDataPath() = 0;
    virtual std::string UserConfigPath() = 0;
    virtual std::string LastErrorText() = 0;
};

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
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

    bool HandlesPath(const char* path) override { return true; }
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }
    void BindEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry& entry) override {}
    const char* Name() override { return "Local"; }
    bool ParentDirectory(const char* path, std::string& parent) override;
    const char* LastPathComponent(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsSymbolicLink(FileSystemEntry& entry) override;
    FileTime LastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override { return true; }
    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool ResolveLink(FileSystemEntry& entry, FileSystemEntry& target) override;
    bool Copy(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool CheckAccess(FileSystemEntry& entry, int mode) override;
    bool Enumerate(const char* path, FileEnumerationList& list, bool recursive, int unused, uint32_t filter) override;
    bool Exists(FileSystemEntry& entry) override;

    std::string ApplicationPath() override;
    std::string ApplicationContentsPath() override;
    std::string ManagedPath() override;
    std::string DataPath() override;
    std::string CachesPath() override;
    std::string PersistentDataPath() override;
    std::string UserConfigPath() override;
    std::string LastErrorText() override { return std::string(); }

    // The home directory: "HOME", else the password database entry of the user; read once.
    const std::string& HomeDirectory();

private:
    std::string m_HomeDirectory;
    bool m_HomeDirectoryRead = false;
};

// What the platform layer tells the device handler: the application bundle path, the user's caches
// folder and the native file-flag call. A missing service keeps the POSIX answer.
struct LocalFileSystemPlatformServices
{
    std::string (*getBundlePath)() = nullptr;
    std::string (*getCachesDirectory)() = nullptr;
    bool (*setFileFlagsNative)(const char* path, uint32_t mask, uint32_t values) = nullptr;
};
void SetLocalFileSystemPlatformServices(const LocalFileSystemPlatformServices& services);
const LocalFileSystemPlatformServices& GetLocalFileSystemPlatformServices();

// The handler the FileSystem creates.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    bool SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    std::string ApplicationPath() override;
    std::string ApplicationContentsPath() override { return ApplicationPath(); }
    std::string CachesPath() override;
};

// Maps a system error number to an entry status.
int32_t FileStatusFromErrno(int error);
