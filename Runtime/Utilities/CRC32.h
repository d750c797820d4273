#pragma once
// CRC-32 (ISO-HDLC: reflected, polynomial 0xEDB88320). Begin, any number of Updates and Finish
// together give the standard CRC-32 of the bytes.

#include <cstddef>
#include <cstdint>

inline uint32_t Crc32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t length);
inline uint32_t Crc32Finish(uint32_t crc)
{
    return ~crc;
}
