#pragma once
// A file read through two cache blocks filled by the asynchronous read thread: while one block is
// parsed the next one is already being read.
#include "Runtime/Serialization/AsyncReadManager.h"
#include "Runtime/Serialization/CacheReader.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The path is made absolute; the size is the file's when opened.
    FileCacherRead(const std::string& path, size_t blockSize);
    ~FileCacherRead() override;

    // A block whose read failed yields null (the cursor reports the file as corrupted).
    bool ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t block) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPath() const override { return m_Path; }
    size_t GetLength() const override { return m_FileSize; }

    // Block held by a cache slot (-1 = empty) and the size its read asked for.
    int GetSlotBlock(int slot) const { return m_Slots[slot].block; }
    uint64_t GetSlotRequestSize(int slot) const { return m_Slots[slot].command.size; }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int block = -1;
        int locked = 0;
        AsyncReadCommand command;
    };
    int FindSlot(size_t block);
    void RequestBlock(int slot, size_t block);

    size_t m_BlockSize;
    size_t m_FileSize;
    std::string m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_DirectCommand;
};
