#include "Runtime/Files/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
void StoreMemoryFileCount(uint64_t* out, uint64_t value)
{
    if (out != nullptr)
        *out = value;
}

// End of a range, or false when position + size does not fit in 64 bits.
bool RangeEnd(uint64_t position, uint64_t size, uint64_t& end)
{
    end = position + size;
    return end >= position;
}

// Walks count bytes from position block by block: visit(slot, offset in the block, bytes done
// before, bytes in this block) for each, until it answers false. Returns the bytes walked.
template<class Visit>
uint64_t ForEachBlockSpan(uint64_t position, uint64_t count, uint64_t blockSize, Visit visit)
{
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t offset = at % blockSize;
        const uint64_t chunk = std::min(blockSize - offset, count - done);
        if (!visit(at / blockSize, offset, done, chunk))
            break;
        done += chunk;
    }
    return done;
}
}

// ---------------------------------------------------------------------------------------------------
// MultiBlocksMemoryFileData

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize)
    : m_Label(label), m_BlockSize(blockSize == 0 ? kDefaultBlockSize : blockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        if (block != nullptr)
            ZORVO_FREE(m_Label, block);
}

uint64_t MultiBlocksMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    FilesMutexLock lock(m_Lock);
    if (position >= m_Size || size == 0)
        return 0;
    uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    return ForEachBlockSpan(position, count, m_BlockSize, [&](uint64_t slot, uint64_t offset, uint64_t done, uint64_t chunk) {
        // Slots never written (or beyond the slot array after a SetLength that grew) read as zeros.
        if (slot < m_Blocks.size() && m_Blocks[slot] != nullptr)
            memcpy(out + done, m_Blocks[slot] + offset, chunk);
        else
            memset(out + done, 0, chunk);
        return true;
    });
}

uint64_t MultiBlocksMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    FilesMutexLock lock(m_Lock);
    uint64_t end;
    if (size == 0 || !RangeEnd(position, size, end))
        return 0;
    uint64_t needed = end / m_BlockSize + 1;
    if (needed > SIZE_MAX / sizeof(uint8_t*))
        return 0;
    if (needed > m_Blocks.size())
    {
        if (needed > m_Blocks.capacity())
            m_Blocks.reserve(std::max<size_t>(m_Blocks.capacity() * 2, (size_t)needed));
        m_Blocks.resize_initialized((size_t)needed, nullptr);
        if (m_Blocks.size() < needed)
            return 0; // out of memory, reported by the memory manager
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint64_t done = ForEachBlockSpan(position, size, m_BlockSize, [&](uint64_t slot, uint64_t offset, uint64_t before, uint64_t chunk) {
        if (m_Blocks[slot] == nullptr)
        {
            uint8_t* block = static_cast<uint8_t*>(ZORVO_MALLOC(m_Label, (size_t)m_BlockSize));
            if (block == nullptr)
                return false;
            // The parts of a new block outside this write must read as zeros.
            memset(block, 0, (size_t)m_BlockSize);
            m_Blocks[slot] = block;
        }
        memcpy(m_Blocks[slot] + offset, in + before, chunk);
        return true;
    });
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    FilesMutexLock lock(m_Lock);
    uint64_t keep = length / m_BlockSize + 1;
    if (keep < m_Blocks.size())
    {
        for (size_t i = (size_t)keep; i < m_Blocks.size(); ++i)
            if (m_Blocks[i] != nullptr)
                ZORVO_FREE(m_Label, m_Blocks[i]);
        m_Blocks.resize_uninitialized((size_t)keep);
    }
    // Bytes cut off in the last kept block must not come back if the file grows again.
    if (length < m_Size)
    {
        uint64_t slot = length / m_BlockSize;
        if (slot < m_Blocks.size() && m_Blocks[slot] != nullptr)
        {
            uint64_t offset = length % m_BlockSize;
            memset(m_Blocks[slot] + offset, 0, (size_t)(m_BlockSize - offset));
        }
    }
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    FilesMutexLock lock(m_Lock);
    return m_Size;
}

bool MultiBlocksMemoryFileData::LockBuffer(void** buffer)
{
    m_Lock.Lock();
    *buffer = nullptr;
    if (m_Size == 0)
        return true;
    if (m_Size <= m_BlockSize)
    {
        if (m_Blocks.empty())
            m_Blocks.resize_initialized(1, nullptr);
        if (!m_Blocks.empty() && m_Blocks[0] == nullptr)
        {
            uint8_t* block = static_cast<uint8_t*>(ZORVO_MALLOC(m_Label, (size_t)m_BlockSize));
            if (block != nullptr)
                memset(block, 0, (size_t)m_BlockSize);
            m_Blocks[0] = block;
        }
        if (m_Blocks.empty() || m_Blocks[0] == nullptr)
        {
            m_Lock.Unlock();
            return false;
        }
        *buffer = m_Blocks[0];
        return true;
    }
    void* copy = ZORVO_MALLOC(m_Label, (size_t)m_Size);
    if (copy == nullptr)
    {
        m_Lock.Unlock();
        return false;
    }
    ReadAt(0, m_Size, copy);
    *buffer = copy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockBuffer(void* buffer)
{
    if (buffer != nullptr && (m_Blocks.empty() || buffer != m_Blocks[0]))
        ZORVO_FREE(m_Label, buffer);
    m_Lock.Unlock();
}

size_t MultiBlocksMemoryFileData::BlockSlotCount()
{
    FilesMutexLock lock(m_Lock);
    return m_Blocks.size();
}

size_t MultiBlocksMemoryFileData::AllocatedBlockCount()
{
    FilesMutexLock lock(m_Lock);
    size_t count = 0;
    for (uint8_t* block : m_Blocks)
        count += block != nullptr ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------------
// SingleBlockMemoryFileData

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* bytes, uint64_t size, bool takeOwnership)
    : m_Label(label), m_Data(nullptr), m_Length(0), m_Capacity(0), m_Owned(true)
{
    if (bytes != nullptr && size != 0)
    {
        m_Data = static_cast<uint8_t*>(bytes);
        m_Length = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size != 0)
        GrowOwned(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Data != nullptr)
        ZORVO_FREE(m_Label, m_Data);
}

bool SingleBlockMemoryFileData::GrowOwned(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (capacity > SIZE_MAX / 2)
        return false;
    uint8_t* block;
    if (m_Owned)
        block = static_cast<uint8_t*>(ZORVO_REALLOC(m_Label, m_Data, (size_t)capacity));
    else
    {
        // Wrapped memory is copied into an owned block; the caller keeps its buffer.
        block = static_cast<uint8_t*>(ZORVO_MALLOC(m_Label, (size_t)capacity));
        if (block != nullptr && m_Length != 0)
            memcpy(block, m_Data, (size_t)m_Length);
    }
    if (block == nullptr)
        return false;
    m_Data = block;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

uint64_t SingleBlockMemoryFileData::ReadAt(uint64_t position, uint64_t size, void* destination)
{
    FilesMutexLock lock(m_Lock);
    if (position >= m_Length || size == 0)
        return 0;
    uint64_t count = std::min(size, m_Length - position);
    memcpy(destination, m_Data + position, (size_t)count);
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteAt(uint64_t position, uint64_t size, const void* source)
{
    FilesMutexLock lock(m_Lock);
    uint64_t end;
    if (size == 0 || !RangeEnd(position, size, end))
        return 0;
    uint64_t count = size;
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(size, m_Capacity - position);
    }
    else if (end > m_Capacity)
    {
        if (!GrowOwned(std::max(m_Capacity * 2, end)))
            return 0;
    }
    // A gap between the old end and the write reads as zeros in memory the store owns.
    if (m_Owned && position > m_Length)
        memset(m_Data + m_Length, 0, (size_t)(position - m_Length));
    memcpy(m_Data + position, source, (size_t)count);
    m_Length = std::max(m_Length, position + count);
    return count;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    FilesMutexLock lock(m_Lock);
    if (length > m_Capacity && !GrowOwned(length))
        return;
    if (m_Owned && length > m_Length)
        memset(m_Data + m_Length, 0, (size_t)(length - m_Length));
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    FilesMutexLock lock(m_Lock);
    return m_Length;
}

uint64_t SingleBlockMemoryFileData::Capacity()
{
    FilesMutexLock lock(m_Lock);
    return m_Capacity;
}

bool SingleBlockMemoryFileData::OwnsMemory()
{
    FilesMutexLock lock(m_Lock);
    return m_Owned;
}

bool SingleBlockMemoryFileData::LockBuffer(void** buffer)
{
    m_Lock.Lock();
    *buffer = m_Length != 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockBuffer(void* buffer)
{
    m_Lock.Unlock();
}

// ---------------------------------------------------------------------------------------------------
// MemoryFile

MemoryFile::MemoryFile(MemLabelIdentifier label, MemoryFileData* data, int mode)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = ZORVO_NEW(MultiBlocksMemoryFileData, label)(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        m_Data->Release(m_Label);
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    if (m_Data == nullptr || m_Mode == kFileOpenWrite || m_Mode == kFileOpenAppend)
        return false;
    StoreMemoryFileCount(bytesRead, 0);
    if (position >= m_Data->Size())
        return true;
    uint64_t read = m_Data->ReadAt(position, size, destination);
    m_Position = position + read;
    StoreMemoryFileCount(bytesRead, read);
    return true;
}

bool MemoryFile::Read(uint64_t size, void* destination, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, destination, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    uint64_t written = m_Data->WriteAt(position, size, source);
    m_Position = position + written;
    StoreMemoryFileCount(bytesWritten, written);
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* source, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, source, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, int origin)
{
    if (m_Data == nullptr)
        return false;
    uint64_t size = m_Data->Size();
    uint64_t target;
    if (origin == kFileSeekEnd)
        target = size - (uint64_t)offset;
    else if (origin == kFileSeekCurrent)
        target = m_Position + (uint64_t)offset;
    else
        target = (uint64_t)offset;
    // Targets before the start wrap to huge values and are refused with those past the end.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

// ---------------------------------------------------------------------------------------------------
// MemoryFileSystem

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    GetOrCreateNode(std::string(), false);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Nodes)
        FreeNode(item.second);
    m_Nodes.clear();
}

void MemoryFileSystem::FreeNode(MemoryFileNode* node)
{
    if (node->data != nullptr)
        node->data->Release(kMemFile);
    ZORVO_DELETE(node, kMemFile);
}

std::string MemoryFileSystem::KeyOfPath(const char* path) const
{
    if (path == nullptr)
        return std::string();
    const char* rest = path;
    if (!m_Prefix.empty())
        if (const char* found = strstr(path, m_Prefix.c_str()))
            rest = found + m_Prefix.size();
    while (*rest == '/')
        ++rest;
    std::string key(rest);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return key;
}

MemoryFileNode* MemoryFileSystem::FindNode(const std::string& key)
{
    auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? found->second : nullptr;
}

MemoryFileNode* MemoryFileSystem::GetOrCreateNode(const std::string& key, bool asFile)
{
    if (MemoryFileNode* node = FindNode(key))
        return node;
    MemoryFileNode* node = ZORVO_NEW(MemoryFileNode, kMemFile)();
    if (node == nullptr)
        return nullptr;
    if (asFile)
        node->data = ZORVO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
    m_Nodes[key] = node;
    return node;
}

bool MemoryFileSystem::IsDescendant(const std::string& key, const std::string& folderKey)
{
    if (folderKey.empty())
        return !key.empty();
    return key.size() > folderKey.size() + 1 && key.compare(0, folderKey.size(), folderKey) == 0 &&
           key[folderKey.size()] == '/';
}

MemoryFileSystem::NodeMap::iterator MemoryFileSystem::FirstDescendant(const std::string& key)
{
    // Descendants all begin with "key/", so they sit together from the first key not below that
    // text; a sibling such as "key-x" sorts before "key/" and never in between.
    if (key.empty())
        return m_Nodes.upper_bound(std::string());
    return m_Nodes.lower_bound(key + "/");
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, int mode, int flags)
{
    MemoryFile* file = nullptr;
    std::string key = KeyOfPath(entry.Path());
    {
        FilesMutexLock lock(m_Lock);
        if (mode == kFileOpenRead)
        {
            MemoryFileNode* node = FindNode(key);
            if (node != nullptr && !(node->data != nullptr && node->state == MemoryFileNode::kOpenForWriting))
            {
                node->state = MemoryFileNode::kOpenForReading;
                file = ZORVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kFileOpenRead);
            }
        }
        else if (mode == kFileOpenWrite || mode == kFileOpenReadWrite || mode == kFileOpenAppend)
        {
            MemoryFileNode* node = GetOrCreateNode(key, true);
            if (node != nullptr && node->data != nullptr && node->state != MemoryFileNode::kOpenForWriting)
            {
                node->state = MemoryFileNode::kOpenForWriting;
                file = ZORVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
                bool prepared = true;
                if (file != nullptr && mode == kFileOpenWrite)
                    prepared = file->SetLength(0);
                else if (file != nullptr && mode == kFileOpenAppend)
                    prepared = file->Seek(0, kFileSeekEnd);
                if (file != nullptr && !prepared)
                    file->Close();
                // A writer that never opened must not leave the node locked.
                if (file == nullptr || !file->IsOpen())
                    node->state = MemoryFileNode::kIdle;
            }
        }
    }
    if (file == nullptr)
        return false;
    if (file->IsOpen())
    {
        entry.m_Handle = file;
        entry.m_Handler = this;
        entry.m_AccessorHandler = this;
        entry.m_Status = kFileStatusNone;
        return true;
    }
    ZORVO_DELETE(file, kMemFile);
    entry.m_Status = kFileStatusOther;
    return false;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = static_cast<MemoryFile*>(entry.m_Handle);
    ZORVO_DELETE(file, kMemFile);
    entry.m_Handle = nullptr;
    entry.m_Status = kFileStatusNone;
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    if (MemoryFileNode* node = FindNode(key))
        if (node->data == nullptr || node->data->RefCount() == 1)
            node->state = MemoryFileNode::kIdle;
    return true;
}

#define MEMORY_FILE_OF(entry) static_cast<MemoryFile*>((entry).m_Handle)

bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->ReadAt(position, size, destination, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* destination, uint64_t* bytesRead)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->Read(size, destination, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->WriteAt(position, size, source, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* source, uint64_t* bytesWritten)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->Write(size, source, bytesWritten);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, int origin)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileSystemEntry& entry)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = MEMORY_FILE_OF(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileSystemEntry& entry)
{
    if (MemoryFile* file = MEMORY_FILE_OF(entry))
        return file->Size();
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

#undef MEMORY_FILE_OF

bool MemoryFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

void MemoryFileSystem::BindEntry(FileSystemEntry& entry)
{
    entry.m_Handler = this;
    entry.m_AccessorHandler = this;
}

bool MemoryFileSystem::ParentDirectory(const char* path, std::string& parent)
{
    if (path == nullptr)
        return false;
    parent = DeleteLastPathNameComponent(path);
    std::string key = KeyOfPath(parent.c_str());
    FilesMutexLock lock(m_Lock);
    return FindNode(key) != nullptr;
}

const char* MemoryFileSystem::LastPathComponent(const char* path)
{
    return LastPathComponentOf(path);
}

bool MemoryFileSystem::IsDirectory(FileSystemEntry& entry)
{
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data == nullptr;
}

FileTime MemoryFileSystem::LastModified(FileSystemEntry& entry)
{
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr ? node->modificationTime : FileTime();
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* node = FindNode(key);
    return node != nullptr && node->data != nullptr && node->state == MemoryFileNode::kOpenForWriting;
}

bool MemoryFileSystem::CreateFile(FileSystemEntry& entry)
{
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    if (FindNode(key) != nullptr)
        return false;
    return GetOrCreateNode(key, true) != nullptr;
}

bool MemoryFileSystem::CreateDirectory(FileSystemEntry& entry)
{
    const char* path = entry.Path();
    if (path[0] == '/')
        ++path;
    std::string key = KeyOfPath(path);
    FilesMutexLock lock(m_Lock);
    if (FindNode(key) != nullptr)
        return false;
    return GetOrCreateNode(key, false) != nullptr;
}

bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    std::string key = KeyOfPath(entry.Path());
    if (key.empty())
        return false;
    FilesMutexLock lock(m_Lock);
    auto found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    MemoryFileNode* node = found->second;
    if (node->data == nullptr)
    {
        auto first = FirstDescendant(key);
        auto last = first;
        while (last != m_Nodes.end() && IsDescendant(last->first, key))
            ++last;
        if (first != last && !recursive)
            return false;
        for (auto it = first; it != last; ++it)
            FreeNode(it->second);
        m_Nodes.erase(first, last);
    }
    FreeNode(node);
    m_Nodes.erase(key);
    return true;
}

bool MemoryFileSystem::Move(FileSystemEntry& source, FileSystemEntry& destination)
{
    std::string sourceKey = KeyOfPath(source.Path());
    if (sourceKey.empty())
        return false;
    std::string destinationKey = KeyOfPath(destination.Path());
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* from = FindNode(sourceKey);
    if (from == nullptr || from->data == nullptr)
        return false;
    MemoryFileNode* to = FindNode(destinationKey);
    if (to != nullptr)
    {
        if (to == from || to->data == nullptr || to->state == MemoryFileNode::kOpenForWriting)
            return false;
        to->data->Release(kMemFile);
        to->data = nullptr;
    }
    else
    {
        to = GetOrCreateNode(destinationKey, false);
        if (to == nullptr)
            return false;
    }
    to->data = from->data;
    from->data = nullptr;
    FreeNode(from);
    m_Nodes.erase(sourceKey);
    return true;
}

bool MemoryFileSystem::Enumerate(const char* path, FileEnumerationList& list, bool recursive, int unused, uint32_t filter)
{
    if (path == nullptr)
        return false;
    bool absolute = IsAbsolutePath(path);
    std::string key = KeyOfPath(path);
    while (!key.empty() && key.back() == '/')
        key.pop_back();
    FilesMutexLock lock(m_Lock);
    if (FindNode(key) == nullptr)
        return false;
    size_t childStart = key.empty() ? 0 : key.size() + 1;
    bool complete = true;
    std::vector<std::string> skippedFolders; // a skipped folder is not descended into either
    for (auto it = FirstDescendant(key); it != m_Nodes.end() && IsDescendant(it->first, key); ++it)
    {
        const std::string& childKey = it->first;
        if (!recursive && childKey.find('/', childStart) != std::string::npos)
            continue;
        bool underSkipped = false;
        for (const std::string& skipped : skippedFolders)
            underSkipped = underSkipped || IsDescendant(childKey, skipped);
        if (underSkipped)
            continue;
        FileEnumerationEntry listed;
        std::string listedPath = absolute ? m_Prefix + "/" + childKey : childKey;
        if (!listed.SetPath(listedPath.c_str()))
        {
            complete = false;
            continue;
        }
        listed.isDirectory = it->second->data == nullptr ? 1 : 0;
        listed.modificationTime = it->second->modificationTime;
        if (IsSkippedByEnumerationFilter(listed, LastPathComponent(listed.path), filter))
        {
            if (listed.isDirectory)
                skippedFolders.push_back(childKey);
            continue;
        }
        list.push_back(listed);
    }
    return complete;
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    std::string key = KeyOfPath(entry.Path());
    FilesMutexLock lock(m_Lock);
    return FindNode(key) != nullptr;
}

bool MemoryFileSystem::SetFileData(const char* path, void* bytes, uint64_t size, bool takeOwnership)
{
    std::string key = KeyOfPath(path);
    FilesMutexLock lock(m_Lock);
    MemoryFileNode* node = GetOrCreateNode(key, false);
    if (node == nullptr)
        return false;
    if (node->data != nullptr)
        node->data->Release(kMemFile);
    node->data = ZORVO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, bytes, size, takeOwnership);
    return true;
}
