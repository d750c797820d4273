#include "Runtime/Files/LocalFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Log.h"


namespace
{
// Filled by the platform layer on platforms that have an application path; empty otherwise.
char gApplicationPath[kEntryPathBufferSize] = {0};
LocalFileSystemPlatformServices gPlatformServices;

FILE* Stream(FileSystemEntry& entry)
{
    return static_cast<FILE*>(entry.m_Handle);
}

void StoreCount(uint64_t* out, uint64_t value)
{
    if (out != nullptr)
        *out = value;
}

// The entry's stream, ready for a read or a write: nothing counted yet, error and end-of-file
// indicators cleared. Null when the entry is not open.
FILE* StreamForTransfer(FileSystemEntry& entry, uint64_t* count)
{
    FILE* stream = Stream(entry);
    StoreCount(count, 0);
    if (stream != nullptr)
        clearerr(stream);
    return stream;
}

// Moves the stream to the position; a failure becomes the entry's status.
bool SeekStream(FileSystemEntry& entry, FILE* stream, uint64_t position)
{
    if (position <= (uint64_t)INT64_MAX && fseeko(stream, (off_t)position, SEEK_SET) == 0)
        return true;
    entry.m_Status = FileStatusFromErrno(errno ? errno : EINVAL);
    return false;
}

// Makes each missing level of an absolute or relative folder path with the given permissions.
void MakeFolderLevels(const std::string& folder, mode_t permissions)
{
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), permissions);
    mkdir(folder.c_str(), permissions);
}
}

int32_t FileStatusFromErrno(int error)
{
    switch (error)
    {
        case 0: return kFileStatusNone;
        case EPERM:
        case EACCES: return kFileStatusAccessDenied;
        case ENOENT: return kFileStatusNotFound;
        case EXDEV: return kFileStatusDifferentDevice;
        default: return kFileStatusOther;
    }
}

void SetLocalFileSystemPlatformServices(const LocalFileSystemPlatformServices& services)
{
    gPlatformServices = services;
}

const LocalFileSystemPlatformServices& GetLocalFileSystemPlatformServices()
{
    return gPlatformServices;
}

// ---------------------------------------------------------------------------------------------------
// Open files

bool LocalFileSystemPosix::Open(FileSystemEntry& entry, int mode, int flags)
{
    static const char* const kModeTexts[] = {"rb", "wb", "r+b", "ab"};
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
    {
        entry.m_Status = kFileStatusOther;
        return false;
    }
    errno = 0;
    FILE* stream = fopen(entry.Path(), kModeTexts[mode]);
    if (stream == nullptr && mode == kFileOpenReadWrite)
        stream = fopen(entry.Path(), "w+b");
    if (stream != nullptr && mode == kFileOpenAppend)
        fseeko(stream, 0, SEEK_END);
    entry.m_Handle = stream;
    entry.m_Status = stream != nullptr ? kFileStatusNone : FileStatusFromErrno(errno);
    if (stream == nullptr && entry.m_Status == kFileStatusNone)
        entry.m_Status = kFileStatusOther;
    return entry.m_Status == kFileStatusNone;
}

bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    FILE* stream = StreamForTransfer(entry, bytesRead);
    if (stream == nullptr || !SeekStream(entry, stream, position))
        return false;
    size_t read = size > 0 ? fread(destination, 1, (size_t)size, stream) : 0;
    StoreCount(bytesRead, read);
    entry.m_Status = ferror(stream) ? FileStatusFromErrno(errno ? errno : EIO) : kFileStatusNone;
    return entry.m_Status == kFileStatusNone;
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    FILE* stream = StreamForTransfer(entry, bytesRead);
    if (stream == nullptr)
        return false;
    size_t read = size > 0 ? fread(destination, 1, (size_t)size, stream) : 0;
    StoreCount(bytesRead, read);
    if (ferror(stream))
    {
        entry.m_Status = FileStatusFromErrno(errno ? errno : EIO);
        return false;
    }
    entry.m_Status = kFileStatusNone;
    return read > 0;
}

bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    FILE* stream = StreamForTransfer(entry, bytesWritten);
    if (stream == nullptr || !SeekStream(entry, stream, position))
        return false;
    return Write(entry, size, source, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    FILE* stream = StreamForTransfer(entry, bytesWritten);
    if (stream == nullptr)
        return false;
    size_t written = size > 0 ? fwrite(source, 1, (size_t)size, stream) : 0;
    StoreCount(bytesWritten, written);
    entry.m_Status = ferror(stream) ? FileStatusFromErrno(errno ? errno : EIO) : kFileStatusNone;
    return entry.m_Status == kFileStatusNone;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return true;
    entry.m_Status = kFileStatusNone;
    entry.m_Handle = nullptr;
    if (fclose(stream) == 0)
        return true;
    entry.m_Status = FileStatusFromErrno(errno ? errno : EIO);
    return false;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    int whence = origin == kFileSeekCurrent ? SEEK_CUR : origin == kFileSeekEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, (off_t)offset, whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileSystemEntry& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return 0;
    off_t position = ftello(stream);
    return position < 0 ? 0 : (uint64_t)position;
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    if (length > (uint64_t)INT64_MAX)
        return false;
    // Buffered writes must reach the file before it is cut or grown underneath the stream.
    if (FILE* stream = Stream(entry))
        fflush(stream);
    return truncate(entry.Path(), (off_t)length) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileSystemEntry& entry)
{
    if (FILE* stream = Stream(entry))
        fflush(stream);
    struct stat info;
    if (stat(entry.Path(), &info) != 0)
        return 0;
    return (uint64_t)info.st_size;
}

// ---------------------------------------------------------------------------------------------------
// Paths

const std::string& LocalFileSystemPosix::HomeDirectory()
{
    if (!m_HomeDirectoryRead && m_HomeDirectory.empty())
    {
        const char* home = getenv("HOME");
        if (home != nullptr)
            m_HomeDirectory = home;
        else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
            m_HomeDirectory = user->pw_dir;
        m_HomeDirectoryRead = !m_HomeDirectory.empty();
    }
    return m_HomeDirectory;
}

std::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return std::string();
    if (IsAbsolutePath(path))
        return path;
    if (path[0] == '~')
        return HomeDirectory() + (path + 1);
    return AppendPathName(GetCurrentDirectory(), path);
}

void LocalFileSystemPosix::BindEntry(FileSystemEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

bool LocalFileSystemPosix::ParentDirectory(const char* path, std::string& parent)
{
    if (path == nullptr)
        return false;
    std::string text(path);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

const char* LocalFileSystemPosix::LastPathComponent(const char* path)
{
    return LastPathComponentOf(path);
}

bool LocalFileSystemPosix::IsDirectory(FileSystemEntry& entry)
{
    struct stat info;
    return stat(entry.Path(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsSymbolicLink(FileSystemEntry& entry)
{
    struct stat info;
    return lstat(entry.Path(), &info) == 0 && S_ISLNK(info.st_mode);
}

FileTime LocalFileSystemPosix::LastModified(FileSystemEntry& entry)
{
    struct stat info;
    if (stat(entry.Path(), &info) != 0)
        return FileTime();
    return FileTime::FromUnixSeconds((int64_t)info.st_mtime);
}

bool LocalFileSystemPosix::IsLocked(FileSystemEntry& entry)
{
    std::string path = entry.Path();
    if (EngineDirectoryExists(path))
    {
        std::set<std::string> contents;
        GetFolderContentsAtPath(path, contents);
        for (const std::string& child : contents)
            if (IsFileOrDirectoryInUse(child))
                return true;
        return false;
    }
    if (EngineFileExists(path))
    {
        FileSystemEntry file(entry);
        if (!Open(file, kFileOpenRead, 0))
            return true;
        bool lockFailed = flock(fileno(Stream(file)), LOCK_EX | LOCK_NB) != 0;
        if (!lockFailed)
            flock(fileno(Stream(file)), LOCK_UN);
        Close(file);
        return lockFailed;
    }
    return false;
}

bool LocalFileSystemPosix::CreateFile(FileSystemEntry& entry)
{
    FILE* stream = fopen(entry.Path(), "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileSystemEntry& entry)
{
    return mkdir(entry.Path(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    if (IsDirectory(entry))
    {
        bool isLink = IsSymbolicLink(entry);
        if (recursive && !isLink)
        {
            FileEnumerationList list(kMemDynamicArray);
            Enumerate(entry.Path(), list, false, 0, 0);
            for (const FileEnumerationEntry& child : list)
            {
                // Bound to this handler as listed: a lookup could hand a name with a '\\' or a
                // mounted prefix in it to another file.
                FileSystemEntry childEntry;
                if (childEntry.BindToHandler(child.path, this))
                    childEntry.Delete(true);
            }
        }
        if (!isLink)
            return rmdir(entry.Path()) == 0;
    }
    return unlink(entry.Path()) == 0;
}

bool LocalFileSystemPosix::ResolveLink(FileSystemEntry& entry, FileSystemEntry& target)
{
    if (!IsSymbolicLink(entry))
    {
        target.SetPath(entry.Path());
        return true;
    }
    char buffer[1024];
    ssize_t length = readlink(entry.Path(), buffer, sizeof(buffer));
    if (length < 0 || length >= (ssize_t)sizeof(buffer))
        return false;
    buffer[length] = 0;
    target.SetPath(buffer);
    return true;
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& source, FileSystemEntry& destination)
{
    return CopyFileContents(source, destination, true);
}

bool LocalFileSystemPosix::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    std::string from = ToAbsolutePath(source.Path());
    std::string to = ToAbsolutePath(destination.Path());
    errno = 0;
    int result = rename(from.c_str(), to.c_str());
    source.m_Status = result == 0 ? kFileStatusNone : FileStatusFromErrno(errno ? errno : EIO);
    return source.m_Status == kFileStatusNone;
}

bool LocalFileSystemPosix::CheckAccess(FileSystemEntry& entry, int mode)
{
    if (mode & 1)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(const char* path, FileEnumerationList& list, bool recursive, int unused, uint32_t filter)
{
    if (path == nullptr)
        return false;
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;
    std::string folder(path);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    bool complete = true;
    while (const dirent* item = readdir(directory))
    {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        FileEnumerationEntry listed;
        std::string childPath = folder + item->d_name;
        if (!listed.SetPath(childPath.c_str()))
        {
            // A cut path would name another file; leave it out and report the list incomplete.
            complete = false;
            continue;
        }
        struct stat info;
        if (stat(listed.path, &info) == 0)
        {
            listed.isDirectory = S_ISDIR(info.st_mode) ? 1 : 0;
            listed.modificationTime = FileTime::FromUnixSeconds((int64_t)info.st_mtime);
        }
        struct stat linkInfo;
        listed.isSymbolicLink = lstat(listed.path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode) ? 1 : 0;
        listed.isHidden = item->d_name[0] == '.' ? 1 : 0;
        if (IsSkippedByEnumerationFilter(listed, item->d_name, filter))
            continue;
        list.push_back(listed);
        if (recursive && listed.isDirectory)
        {
            std::string childFolder = listed.path;
            if (!Enumerate(childFolder.c_str(), list, recursive, unused, filter))
            {
                closedir(directory);
                return false;
            }
        }
    }
    closedir(directory);
    return complete;
}

bool LocalFileSystemPosix::Exists(FileSystemEntry& entry)
{
    return access(entry.Path(), F_OK) == 0;
}

// ---------------------------------------------------------------------------------------------------
// Folders

std::string LocalFileSystemPosix::ApplicationPath()
{
    return gApplicationPath;
}

std::string LocalFileSystemPosix::ApplicationContentsPath()
{
    return DeleteLastPathNameComponent(ApplicationPath());
}

std::string LocalFileSystemPosix::ManagedPath()
{
    return AppendPathName(DataPath(), "Managed");
}

std::string LocalFileSystemPosix::DataPath()
{
    return AppendPathName(ApplicationContentsPath(), "Data");
}

std::string LocalFileSystemPosix::CachesPath()
{
    std::string path = PersistentDataPath();
    if (path.empty())
        return path;
    path = AppendPathName(path, "Caches");
    CreateDirectoryLogged(path);
    return path;
}

std::string LocalFileSystemPosix::PersistentDataPath()
{
    return UserConfigPath();
}

std::string LocalFileSystemPosix::UserConfigPath()
{
    const char* home = getenv("HOME");
    std::string folder = home != nullptr ? home : "";
    if (folder.empty())
        return folder;
    folder = AppendPathName(folder, ".config/zorvo3d");
    struct stat info;
    if (!(stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        // The levels above may be missing too (a fresh home has no ".config").
        MakeFolderLevels(folder, 0700);
    }
    return folder;
}

// ---------------------------------------------------------------------------------------------------
// Device handler

bool LocalFileSystemiPhone::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    if (!LocalFileSystemPosix::SetFlags(entry, mask, values))
        return false;
    if ((mask & (kFileFlagExcludeFromBackup | kFileFlagDontIndex)) == 0)
        return true;
    if (gPlatformServices.setFileFlagsNative == nullptr)
        return true;
    return gPlatformServices.setFileFlagsNative(entry.Path(), mask, values);
}

std::string LocalFileSystemiPhone::ApplicationPath()
{
    if (gPlatformServices.getBundlePath != nullptr)
        return gPlatformServices.getBundlePath();
    return LocalFileSystemPosix::ApplicationPath();
}

std::string LocalFileSystemiPhone::CachesPath()
{
    if (gPlatformServices.getCachesDirectory != nullptr)
        return gPlatformServices.getCachesDirectory();
    return LocalFileSystemPosix::CachesPath();
}
