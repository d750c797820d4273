// Reads any bytes as a web-stream file: the header, then the payload through the writer the header
// selects (LZMA decoding, directory, entry files in the memory file system), fed in pieces whose
// size the last input byte picks; then the end checks.
#include <cstddef>
#include <cstdint>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/WebStream/FileStream.h"
#include "Runtime/WebStream/WebStreamFormat.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
void QuietLog(const char*, const char*, const char*, int, const char*, int, int, int) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        SetLogFinalHook(&QuietLog);
        CreateFileSystem();
        CompressedFileStreamMemory::SetMaxDictionarySize(8u << 20);
    });

    WebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderComplete)
        return 0;
    const uint8_t* payload = data + header.headerSize;
    size_t length = size - header.headerSize;
    // A few bytes of LZMA can name gigabytes of output; keep each run small.
    if (header.compressed && length >= 13)
    {
        uint64_t decoded = payload[5] | (uint64_t(payload[6]) << 8) | (uint64_t(payload[7]) << 16) | (uint64_t(payload[8]) << 24);
        if (decoded > (16u << 20))
            return 0;
    }

    FileStream* writer;
    if (header.compressed)
        writer = new CompressedFileStreamMemory;
    else
    {
        UncompressedFileStream* raw = new UncompressedFileStream;
        raw->SetExpectedSize(header.completeFileSize > header.headerSize ? header.completeFileSize - header.headerSize : 0);
        writer = raw;
    }
    writer->SetExpectedCRC(size > 0 ? data[size - 1] : 0);
    size_t piece = size > 0 ? 1 + data[size - 1] * 97 : 1;
    for (size_t offset = 0; offset < length && writer->GetError().empty(); offset += piece)
        writer->Write(payload + offset, length - offset < piece ? length - offset : piece);
    if (writer->GetError().empty() && writer->GetProcessedSize() == writer->GetTotalSize())
        writer->Finish();
    for (const WebStreamDirectoryEntry& entry : writer->GetEntries())
        (void)entry.path.size();
    delete writer;
    return 0;
}
