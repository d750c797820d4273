#pragma once
// Identifier helpers: new system UUIDs and their hex text.

#include <cstdint>
#include <string>

// 16 bytes of a new random system UUID.
void GenerateUUIDBytes(uint8_t bytes[16]);
// 32 lower-case hex digits: each word in order, most significant digit first.
std::string UUIDToString(const uint32_t words[4]);
// 32 lower-case hex digits, two per byte in byte order.
std::string Bytes16ToHexString(const uint8_t bytes[16]);
void Clear16Bytes(void* value);
