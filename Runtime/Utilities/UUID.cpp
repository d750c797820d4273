#include "Runtime/Utilities/UUID.h"

#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>

void GenerateUUIDBytes(uint8_t bytes[16])
{
    uuid_t uuid;
    uuid_generate_random(uuid);
    memcpy(bytes, uuid, 16);
}

std::string UUIDToString(const uint32_t words[4])
{
    char text[33];
    snprintf(text, sizeof(text), "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
    return std::string(text, 32);
}

std::string Bytes16ToHexString(const uint8_t bytes[16])
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + 2 * i, 3, "%02hhx", bytes[i]);
    return std::string(text, 32);
}

void Clear16Bytes(void* value)
{
    memset(value, 0, 16);
}
