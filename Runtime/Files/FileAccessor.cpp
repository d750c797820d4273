#include "Runtime/Files/FileAccessor.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
void LogFileError(const std::string& message, int mode)
{
    LogMessage(message.c_str(), 0, "", 0, mode, 0);
}

const int kModeRollbackError = 17;

bool SameHandlers(const FileSystemEntry& a, const FileSystemEntry& b)
{
    return a.Handler() != nullptr && a.Handler() == b.Handler() && a.AccessorHandler() == b.AccessorHandler();
}

void LogCleanupFailure(const FileSystemEntry& from, const FileSystemEntry& to)
{
    LogFileError(FormatString("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                              from.Path(), to.Path()),
                 kModeError);
}

void LogRollbackFailure(const FileSystemEntry& from, const FileSystemEntry& to, const char* backup)
{
    LogFileError(FormatString("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                              "Backup is located at '%s'",
                              from.Path(), to.Path(), backup),
                 kModeRollbackError);
}

// ASCII letters lowered, every other byte kept.
std::string EngineStringToLower(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return lowered;
}

bool DeleteThroughHandler(FileSystemEntry& entry, bool recursive)
{
    return entry.Handler() != nullptr && entry.Handler()->Delete(entry, recursive);
}
}

// ---------------------------------------------------------------------------------------------------
// FileAccessor

FileAccessor::FileAccessor() : m_Open(false)
{
}

FileAccessor::~FileAccessor()
{
    if (m_Open && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
}

bool FileAccessor::OpenCopy(int mode, int flags)
{
    m_Entry.m_Handle = nullptr;
    m_Open = true;
    if (m_Entry.AccessorHandler() == nullptr)
        return false;
    return m_Entry.AccessorHandler()->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const FileSystemEntry& entry, int mode, int flags)
{
    // A file still open from an earlier open would be lost with its handle.
    if (m_Open && m_Entry.m_Handle != nullptr && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
    m_Entry = entry;
    return OpenCopy(mode, flags);
}

bool FileAccessor::OpenByPath(const FileSystemEntry& entry, int mode, int flags)
{
    if (m_Open && m_Entry.m_Handle != nullptr && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
    m_Entry = entry;
    std::string path = entry.Path();
    m_Entry.SetPath(path.c_str());
    return OpenCopy(mode, flags);
}

bool FileAccessor::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Read(m_Entry, size, destination, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, destination, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* source, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Write(m_Entry, size, source, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, source, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, int origin)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_Open)
        return true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}

// ---------------------------------------------------------------------------------------------------
// EngineFile

EngineFile::EngineFile() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0), m_OwnerWord(0)
{
}

EngineFile::~EngineFile()
{
    Close();
}

void EngineFile::Drop()
{
    ZORVO_DELETE(m_Entry, kMemResource);
    m_Entry = nullptr;
    if (m_Accessor != nullptr)
    {
        m_Accessor->Close();
        ZORVO_DELETE(m_Accessor, kMemResource);
        m_Accessor = nullptr;
    }
    m_Position = 0;
}

bool EngineFile::Open(const FileSystemEntry& entry, int mode, int flags)
{
    Drop();
    m_Entry = ZORVO_NEW(FileSystemEntry, kMemResource)(entry);
    m_Accessor = ZORVO_NEW(FileAccessor, kMemResource)();
    if (m_Entry == nullptr || m_Accessor == nullptr)
    {
        Close();
        return false;
    }
    int remaining = (flags & 2) ? 5 : 0;
    bool opened = m_Accessor->Open(*m_Entry, mode, 0);
    while (!opened && remaining >= 2)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        opened = m_Accessor->Open(*m_Entry, mode, 0);
        --remaining;
    }
    if (opened)
        return true;
    Close();
    return false;
}

bool EngineFile::OpenPath(const std::string& path, int mode, int flags)
{
    FileSystemEntry entry(path);
    return Open(entry, mode, flags);
}

uint64_t EngineFile::ReadAt(uint64_t position, void* destination, uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t read = 0;
    m_Accessor->ReadAt(position, size, destination, &read);
    m_Position = position + read;
    return read;
}

uint64_t EngineFile::Read(void* destination, uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t read = 0;
    m_Accessor->Read(size, destination, &read);
    m_Position += read;
    return read;
}

bool EngineFile::Write(const void* source, uint64_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t written = 0;
    bool ok = m_Accessor->Write(size, source, &written);
    m_Position += written;
    return ok && written == size;
}

bool EngineFile::WriteAt(uint64_t position, const void* source, uint64_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t written = 0;
    bool ok = m_Accessor->WriteAt(position, size, source, &written);
    m_Position = position + written;
    return ok && written == size;
}

bool EngineFile::Close()
{
    bool result = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        std::string message = std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->Path() : "");
        LogFileError(message, kModeError);
        result = false;
    }
    ZORVO_DELETE(m_Entry, kMemResource);
    m_Entry = nullptr;
    ZORVO_DELETE(m_Accessor, kMemResource);
    m_Accessor = nullptr;
    m_OwnerWord = 0;
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Copying and moving

bool CopyFileContents(const FileSystemEntry& source, const FileSystemEntry& destination, bool byPath)
{
    FileAccessor input;
    FileAccessor output;
    if (!(byPath ? input.OpenByPath(source, kFileOpenRead, 0) : input.Open(source, kFileOpenRead, 0)))
        return false;
    if (!(byPath ? output.OpenByPath(destination, kFileOpenWrite, 0) : output.Open(destination, kFileOpenWrite, 0)))
        return false;
    uint64_t size = input.Size();
    if (size == 0)
        return true;
    const uint64_t bufferSize = std::min<uint64_t>(size, 65536);
    void* buffer = ZORVO_MALLOC(kMemTempAlloc, (size_t)bufferSize);
    if (buffer == nullptr)
        return false;
    bool ok = true;
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t chunk = std::min(bufferSize, size - total);
        uint64_t read = 0;
        // A read or write that moves nothing would never finish the copy.
        if (!input.Read(chunk, buffer, &read) || read == 0)
        {
            ok = false;
            break;
        }
        uint64_t written = 0;
        if (!output.Write(read, buffer, &written) || written != read)
        {
            ok = false;
            break;
        }
        total += written;
    }
    ZORVO_FREE(kMemTempAlloc, buffer);
    if (!ok)
        return false;
    return output.Close();
}

bool CopyFileOrDirectory(FileSystemEntry& source, FileSystemEntry& destination, int flags)
{
    FileSystemHandler* sourceHandler = source.Handler();
    FileSystemHandler* destinationHandler = destination.Handler();
    if (sourceHandler == nullptr || destinationHandler == nullptr)
        return false;
    if (flags & kCopyDeleteDestination)
        destinationHandler->Delete(destination, true);

    if (source.IsDirectory())
    {
        destinationHandler->CreateDirectory(destination);
        FileEnumerationList list(kMemDynamicArray);
        // A listing that could not be read or is incomplete is not a copy of the folder.
        if (!sourceHandler->Enumerate(source.Path(), list, false, 0, 0))
            return false;
        for (const FileEnumerationEntry& listed : list)
        {
            FileSystemEntry child;
            if (!child.BindToHandler(listed.path, sourceHandler))
                return false;
            std::string target = std::string(destination.Path()) + "/" + child.Name();
            FileSystemEntry childDestination(target);
            if (!CopyFileOrDirectory(child, childDestination, kCopyDeleteDestination))
                return false;
        }
        return true;
    }

    if ((flags & kCopySkipExistingSourceFile) && source.Exists())
        return true;
    if (SameHandlers(source, destination))
        return sourceHandler->Copy(source, destination);
    return CopyFileContents(source, destination, false);
}

bool MoveByCopy(FileSystemEntry& from, FileSystemEntry& to, int flags)
{
    if (!CopyFileOrDirectory(from, to, flags))
    {
        if (!DeleteThroughHandler(to, true))
            LogCleanupFailure(from, to);
        return false;
    }

    if (from.Handler() != nullptr && from.IsDirectory())
    {
        FileSystemEntry temporary;
        temporary.SetPath(AppendPathNameExtension(from.Path(), "tmp"));
        bool renamed = false;
        if (!SameHandlers(from, temporary))
            from.m_Status = kFileStatusDifferentDevice;
        else
            renamed = from.Handler()->Move(from, temporary);
        if (renamed)
        {
            if (DeleteThroughHandler(temporary, true))
                return true;
            if (!CopyFileOrDirectory(to, from, kCopySkipExistingSourceFile))
                LogRollbackFailure(from, to, to.Path());
            return false;
        }
        if (!DeleteThroughHandler(to, true))
            LogCleanupFailure(from, to);
        return false;
    }

    if (from.Handler() != nullptr && DeleteThroughHandler(from, false))
        return true;
    if (!DeleteThroughHandler(to, false))
        LogCleanupFailure(from, to);
    return false;
}

bool MoveWithBackup(FileSystemEntry& from, FileSystemEntry& to, int flags)
{
    if (SameHandlers(from, to))
    {
        if (from.Handler()->Move(from, to))
            return true;
        if (from.m_Status != kFileStatusDifferentDevice)
            return false;
    }
    else
        from.m_Status = kFileStatusDifferentDevice;

    bool backup = (flags & 3) == kMoveBackupDestination && to.Handler() != nullptr && to.Exists();
    FileSystemEntry backupEntry;
    if (backup)
    {
        // A destination path too long for the backup name leaves the backup entry unbound, so the
        // move is refused below rather than backed up under a cut name.
        backupEntry.SetPath(AppendPathNameExtension(to.Path(), "bak"));
        if (!SameHandlers(to, backupEntry))
        {
            to.m_Status = kFileStatusDifferentDevice;
            return false;
        }
        if (!to.Handler()->Move(to, backupEntry))
            return false;
        backupEntry.SetFlags(kFileFlagExcludeFromBackup | kFileFlagTemporary | kFileFlagDontIndex,
                             kFileFlagExcludeFromBackup | kFileFlagTemporary);
    }

    if (MoveByCopy(from, to, flags))
    {
        if (backup && !DeleteThroughHandler(backupEntry, true))
            LogFileError(FormatString("Unable to delete backup after file move operation from '%s' to '%s'.",
                                      from.Path(), to.Path()),
                         kModeError);
        return true;
    }

    if (backup)
    {
        if (SameHandlers(backupEntry, to))
        {
            if (backupEntry.Handler()->Move(backupEntry, to))
                return false;
        }
        else
            backupEntry.m_Status = kFileStatusDifferentDevice;
        LogRollbackFailure(from, to, backupEntry.Path());
    }
    return false;
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    std::string parent = DeleteLastPathNameComponent(to);
    if (!parent.empty())
    {
        FileSystemEntry parentEntry(parent);
        if (!parentEntry.IsDirectoryCreated())
            return false;
    }
    // A rename that only changes letter case is allowed onto "itself".
    if (EngineStringToLower(from) != EngineStringToLower(to))
    {
        if (EngineDirectoryExists(to))
            return false;
    }
    FileSystemEntry fromEntry(from);
    FileSystemEntry toEntry(to);
    return MoveWithBackup(fromEntry, toEntry, kMoveBackupDestination);
}
