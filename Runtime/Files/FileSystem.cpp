#include "Runtime/Files/FileSystem.h"

#include <cstring>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/Log.h"

namespace
{
FileSystem* gFileSystem = nullptr;
char gCurrentDirectory[kEntryPathBufferSize] = {0};

// Copies text into a path buffer; false (buffer untouched) when it does not fit.
bool CopyPathText(char* buffer, const char* text)
{
    if (text == nullptr)
        return false;
    size_t length = strnlen(text, kEntryPathBufferSize);
    if (length > kMaxEntryPathLength)
        return false;
    memcpy(buffer, text, length + 1);
    return true;
}
}

// ---------------------------------------------------------------------------------------------------
// FileEnumerationEntry

bool FileEnumerationEntry::SetPath(const char* text)
{
    if (CopyPathText(path, text))
        return true;
    path[0] = 0;
    return false;
}

const char* LastPathComponentOf(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool IsSkippedByEnumerationFilter(const FileEnumerationEntry& entry, const char* name, uint32_t filter)
{
    if (filter == 0)
        return false;
    bool hidden = entry.isHidden != 0;
    if (entry.isDirectory)
    {
        if ((filter & kSkipHiddenDirectories) && hidden)
            return true;
        if ((filter & kSkipVisibleDirectories) && !hidden)
            return true;
    }
    else
    {
        if ((filter & kSkipHiddenFiles) && hidden)
            return true;
        if ((filter & kSkipVisibleFiles) && !hidden)
            return true;
    }
    if ((filter & kSkipDotNames) && name != nullptr && name[0] == '.')
        return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// FileSystemEntry

FileSystemEntry::FileSystemEntry()
    : m_Handler(nullptr), m_AccessorHandler(nullptr), m_Handle(nullptr), m_Status(kFileStatusNone)
{
    m_Path[0] = 0;
}

FileSystemEntry::FileSystemEntry(const char* path) : FileSystemEntry()
{
    SetPath(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other) : FileSystemEntry()
{
    *this = other;
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this == &other)
        return *this;
    Reset();
    memcpy(m_Path, other.m_Path, kEntryPathBufferSize);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    m_Handle = nullptr;
    m_Status = kFileStatusNone;
    if (m_Handler != nullptr)
        m_Handler->BindEntry(*this);
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
}

void FileSystemEntry::Reset()
{
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
    m_Path[0] = 0;
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_Handle = nullptr;
    m_Status = kFileStatusNone;
}

bool FileSystemEntry::SetPathText(const char* path)
{
    return CopyPathText(m_Path, path);
}

bool FileSystemEntry::BindToHandler(const char* path, FileSystemHandler* handler)
{
    Reset();
    if (handler == nullptr || !CopyPathText(m_Path, path))
    {
        m_Path[0] = 0;
        m_Status = kFileStatusOther;
        return false;
    }
    handler->BindEntry(*this);
    return m_Handler != nullptr;
}

bool FileSystemEntry::SetPath(const char* path)
{
    Reset();
    if (!CopyPathText(m_Path, path))
    {
        // Cutting the path would bind the entry to another file: leave it unbound.
        m_Path[0] = 0;
        m_Status = kFileStatusOther;
        return false;
    }
    for (char* c = m_Path; *c; ++c)
        if (*c == '\\')
            *c = '/';
    FileSystem* fs = GetFileSystemPointer();
    if (fs == nullptr)
        return false;
    // The handler is chosen by the path as the caller gave it.
    FileSystemHandler* handler = fs->GetHandlerForPath(path);
    if (handler == nullptr)
        return false;
    handler->BindEntry(*this);
    return m_Handler != nullptr;
}

const char* FileSystemEntry::Name() const
{
    const char* slash = strrchr(m_Path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(m_Path, '\\');
    if (backslash != nullptr)
        return backslash + 1;
    return m_Path;
}

bool FileSystemEntry::IsDirectory() { return m_Handler != nullptr && m_Handler->IsDirectory(*this); }
bool FileSystemEntry::Exists() { return m_Handler != nullptr && m_Handler->Exists(*this); }
bool FileSystemEntry::IsLocked() { return m_Handler != nullptr && m_Handler->IsLocked(*this); }
bool FileSystemEntry::CreateFile() { return m_Handler != nullptr && m_Handler->CreateFile(*this); }
bool FileSystemEntry::CreateDirectory() { return m_Handler != nullptr && m_Handler->CreateDirectory(*this); }
bool FileSystemEntry::Delete(bool recursive) { return m_Handler != nullptr && m_Handler->Delete(*this, recursive); }
bool FileSystemEntry::SetFlags(uint32_t mask, uint32_t values)
{
    return m_Handler != nullptr && m_Handler->SetFlags(*this, mask, values);
}
uint64_t FileSystemEntry::Size() { return m_AccessorHandler != nullptr ? m_AccessorHandler->Size(*this) : 0; }

// ---------------------------------------------------------------------------------------------------
// FileSystem

FileSystem::FileSystem()
    : m_DefaultHandler(nullptr), m_MemoryFileSystem(nullptr), m_Mounted(kMemFile), m_MemoryFileSystemUseCount(0)
{
    m_DefaultHandler = ZORVO_NEW(LocalFileSystemiPhone, kMemFile)();
    m_MemoryFileSystem = ZORVO_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

FileSystem::~FileSystem()
{
    ZORVO_DELETE(m_DefaultHandler, kMemFile);
    ZORVO_DELETE(m_MemoryFileSystem, kMemFile);
}

// The mounted list is read and changed under the lock: files are opened on loading and writing
// threads while the main thread mounts and unmounts.
FileSystemHandler* FileSystem::GetHandlerForPath(const char* path)
{
    if (path != nullptr)
    {
        FilesMutexLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->HandlesPath(path))
                return m_Mounted[i];
    }
    return m_DefaultHandler;
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    FilesMutexLock lock(m_Lock);
    if (handler != nullptr)
        m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    FilesMutexLock lock(m_Lock);
    size_t kept = 0;
    for (size_t i = 0; i < m_Mounted.size(); ++i)
        if (m_Mounted[i] != handler)
            m_Mounted[kept++] = m_Mounted[i];
    m_Mounted.resize_uninitialized(kept);
}

bool FileSystem::IsMounted(FileSystemHandler* handler) const
{
    FilesMutexLock lock(m_Lock);
    for (FileSystemHandler* mounted : m_Mounted)
        if (mounted == handler)
            return true;
    return false;
}

MemoryFileSystem* FileSystem::AcquireMemoryFileSystem()
{
    FilesMutexLock lock(m_Lock);
    if (m_MemoryFileSystemUseCount++ <= 0)
        Mount(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    FilesMutexLock lock(m_Lock);
    if (m_MemoryFileSystemUseCount-- == 1)
        Unmount(m_MemoryFileSystem);
}

std::string FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return std::string();
    {
        FilesMutexLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->IsAbsolutePath(path))
                return path;
    }
    return m_DefaultHandler->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    if (path == nullptr)
        return false;
    {
        FilesMutexLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
            if (m_Mounted[i]->IsAbsolutePath(path))
                return true;
    }
    return m_DefaultHandler->IsAbsolutePath(path);
}

bool FileSystem::Enumerate(const FileSystemEntry& entry, FileEnumerationList& list, bool recursive, uint32_t filter)
{
    FileSystemEntry bound;
    if (!bound.SetPath(entry.Path()))
        return false;
    return bound.Handler()->Enumerate(bound.Path(), list, recursive, 0, filter);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::CreateDirectoryRecursive(const char* path)
{
    if (path == nullptr)
        return true;
    std::string text(path);
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos)
            slash = text.size();
        if (slash > start)
            components.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    if (IsAbsolutePath(path))
    {
        FileSystemEntry whole(path);
        if (whole.CreateDirectory())
            return true;
        components.insert(components.begin(), "/");
    }
    std::string partial;
    for (const std::string& component : components)
    {
        if (!partial.empty() && partial.back() != '/')
            partial += '/';
        partial += component;
        FileSystemEntry level(partial);
        level.CreateDirectory();
    }
    return true;
}

std::string FileSystem::GetApplicationContentsPath()
{
    return m_DefaultHandler->ApplicationContentsPath();
}

std::string FileSystem::GetLastErrorText()
{
    return m_DefaultHandler->LastErrorText();
}

void CreateFileSystem()
{
    if (gFileSystem != nullptr)
        return;
    gFileSystem = ZORVO_NEW(FileSystem, kMemFile)();
}

void DestroyFileSystem()
{
    FileSystem* fs = gFileSystem;
    gFileSystem = nullptr;
    ZORVO_DELETE(fs, kMemFile);
}

FileSystem* GetFileSystemPointer()
{
    return gFileSystem;
}

FileSystem& GetFileSystem()
{
    return *gFileSystem;
}

// ---------------------------------------------------------------------------------------------------
// Free path functions

namespace
{
std::string AbsolutePath(const std::string& path)
{
    FileSystem* fs = GetFileSystemPointer();
    return fs != nullptr ? fs->ToAbsolutePath(path.c_str()) : path;
}
}

bool EngineDirectoryExists(const std::string& path)
{
    FileSystemEntry entry(AbsolutePath(path));
    return entry.IsDirectory() && entry.Exists();
}

bool EngineFileExists(const std::string& path)
{
    FileSystemEntry entry(AbsolutePath(path));
    if (entry.IsDirectory())
        return false;
    return entry.Exists();
}

bool IsAbsoluteFilePath(const std::string& path)
{
    FileSystem* fs = GetFileSystemPointer();
    return fs != nullptr && fs->IsAbsolutePath(path.c_str());
}

std::string PathToAbsolutePath(const std::string& path)
{
    return AbsolutePath(path);
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents)
{
    FileSystem* fs = GetFileSystemPointer();
    if (fs == nullptr)
        return true;
    FileEnumerationList list(kMemDynamicArray);
    FileSystemEntry entry(path);
    fs->Enumerate(entry, list, false, 0);
    for (const FileEnumerationEntry& listed : list)
        contents.insert(listed.path);
    return true;
}

bool ReadStringFromFile(std::string* text, const std::string& path)
{
    if (text == nullptr)
        return false;
    FileSystemEntry entry(path);
    uint64_t size = entry.Size();
    FileAccessor file;
    if (!file.Open(entry, kFileOpenRead, 0))
        return false;
    text->resize(size);
    uint64_t read = 0;
    bool ok = size == 0 || (file.Read(size, text->data(), &read) && read == size);
    file.Close();
    if (!ok)
    {
        text->clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, uint64_t size, const std::string& path)
{
    FileSystemEntry entry(path);
    FileAccessor file;
    if (!file.Open(entry, kFileOpenWrite, 0))
        return false;
    uint64_t written = 0;
    bool ok = file.Write(size, data, &written);
    file.Close();
    return ok;
}

bool WriteBytesToFileAtomically(const void* data, uint64_t size, const std::string& path)
{
    FileSystemEntry entry(path);
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr || entry.Handler() == nullptr ||
        entry.Handler() != static_cast<FileSystemHandler*>(fileSystem->GetLocalHandler()))
        return WriteBytesToFile(data, size, path);
    // As a plain write, a missing folder fails the write.
    AtomicFile file;
    return file.Open(fileSystem->ToAbsolutePath(entry.Path()), false) &&
           file.Write(static_cast<const uint8_t*>(data), static_cast<size_t>(size)) && file.Commit();
}

bool ReadFromFile(const std::string& path, void* destination, uint64_t position, uint64_t size)
{
    FileSystemEntry entry(path);
    FileAccessor file;
    if (!file.Open(entry, kFileOpenRead, 0))
        return false;
    uint64_t read = 0;
    bool ok = file.ReadAt(position, size, destination, &read);
    file.Close();
    return ok;
}

uint64_t GetFileLength(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.Size();
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

bool DeletePathRecursive(const std::string& path)
{
    FileSystem* fs = GetFileSystemPointer();
    return fs != nullptr && fs->Delete(path.c_str(), true);
}

bool CreateDirectoryIfMissing(const std::string& path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.CreateDirectory();
}

bool CreateFileIfMissing(const std::string& path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool CreateDirectoryLogged(const std::string& path)
{
    std::string absolute = AbsolutePath(path);
    FileSystemEntry entry(absolute);
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    FileSystem* fs = GetFileSystemPointer();
    std::string errorText = fs != nullptr ? fs->GetLastErrorText() : std::string();
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(), errorText.c_str());
    return false;
}

bool SetFileFlags(const std::string& path, uint32_t mask, uint32_t values)
{
    FileSystemEntry entry(path);
    return entry.SetFlags(mask, values);
}

std::string GetCurrentDirectory()
{
    return gCurrentDirectory;
}

std::string SetCurrentDirectory(const std::string& path)
{
    std::string previous = gCurrentDirectory;
    if (strlen(path.c_str()) > kMaxEntryPathLength)
    {
        ErrorString(FormatString("Current directory not changed: the path is longer than %d bytes",
                                 (int)kMaxEntryPathLength));
        return previous;
    }
    CopyPathText(gCurrentDirectory, path.c_str());
    return previous;
}

void ClearCurrentDirectory()
{
    SetCurrentDirectory(std::string());
}

std::string GetApplicationContentsPath()
{
    FileSystem* fs = GetFileSystemPointer();
    return fs != nullptr ? fs->GetApplicationContentsPath() : std::string();
}
