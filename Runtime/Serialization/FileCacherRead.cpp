#include "Runtime/Serialization/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize)
    : m_BlockSize(blockSize != 0 ? blockSize : 1), m_FileSize(0), m_Path(PathToAbsolutePath(path))
{
    m_FileSize = size_t(GetFileLength(m_Path));
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemFile, m_BlockSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        AsyncReadWaitDone(slot.command);
        ZORVO_FREE(kMemFile, slot.buffer);
    }
    AsyncReadCloseCachedFile(m_Path);
}

void FileCacherRead::RequestBlock(int index, size_t block)
{
    if (block * m_BlockSize >= m_FileSize)
        return;
    Slot& slot = m_Slots[index];
    slot.command.kind = kAsyncReadKindRead;
    slot.command.path = m_Path;
    slot.command.buffer = slot.buffer;
    slot.command.size = std::min<uint64_t>(m_BlockSize, m_FileSize - block * m_BlockSize);
    slot.command.offset = uint64_t(block) * m_BlockSize;
    slot.block = int(block);
    AsyncReadRequest(slot.command);
}

int FileCacherRead::FindSlot(size_t block)
{
    for (int i = 0; i < 2; ++i)
        if (m_Slots[i].block == int(block))
            return i;
    int chosen = -1;
    for (int i = 1; i >= 0 && chosen < 0; --i)
        if (m_Slots[i].command.status.load() != kAsyncReadInProgress && m_Slots[i].locked == 0)
            chosen = i;
    if (chosen < 0)
    {
        AsyncReadWaitDone(m_Slots[0].command);
        chosen = 0;
    }
    RequestBlock(chosen, block);
    return chosen;
}

void FileCacherRead::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    int index = FindSlot(block);
    Slot& slot = m_Slots[index];
    Slot& other = m_Slots[1 - index];
    // Read ahead into the other slot.
    if (other.command.status.load() != kAsyncReadInProgress && other.locked == 0 && other.block != int(block + 1))
        RequestBlock(1 - index, block + 1);
    AsyncReadWaitDone(slot.command);
    if (slot.block != int(block) || slot.command.status.load() != kAsyncReadDone)
    {
        // A failed read never hands out the buffer's stale contents; forget the slot so that the next
        // lock asks again.
        slot.block = -1;
        begin = end = nullptr;
        return;
    }
    slot.locked = 1;
    begin = slot.buffer;
    end = slot.buffer + slot.command.size;
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == int(block) && slot.locked)
            slot.locked = 0;
}

bool FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
        LogMessage("m_FileSize - position < size", 0, __FILE__, __LINE__, kModeInternalAssert, 0);
    m_DirectCommand.kind = kAsyncReadKindRead;
    m_DirectCommand.path = m_Path;
    m_DirectCommand.buffer = destination;
    m_DirectCommand.size = size;
    m_DirectCommand.offset = position;
    AsyncReadRequest(m_DirectCommand);
    AsyncReadWaitDone(m_DirectCommand);
    if (m_DirectCommand.status.load() != kAsyncReadDone)
    {
        std::memset(destination, 0, size);
        return false;
    }
    return true;
}
