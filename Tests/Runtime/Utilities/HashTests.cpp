#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Hash.h"
#include "Runtime/Utilities/SpookyV2.h"

TEST(Hash, Crc32)
{
    EXPECT_EQ(Crc32Finish(Crc32Begin()), 0u);
    const char* check = "123456789";
    EXPECT_EQ(Crc32Finish(Crc32Update(Crc32Begin(), check, 9)), 0xCBF43926u);
    // Split updates continue the same value.
    uint32_t crc = Crc32Update(Crc32Begin(), check, 4);
    crc = Crc32Update(crc, check + 4, 5);
    EXPECT_EQ(Crc32Finish(crc), 0xCBF43926u);
}

TEST(Hash, HashCString32)
{
    EXPECT_EQ(HashCString32("abc"), 0x02062503u);
    // Bytes from 0x80 are sign-extended, so they differ from a zero-extended FNV step.
    EXPECT_NE(HashCString32("\xe9"), HashCString32("\x69"));
}

namespace
{
// The published SMHasher verification: hash keys {}, {0}, {0,1}, ... with seed 256 - length, hash the
// concatenated results with seed 0 and take the first four bytes.
template<class HashFunction>
uint32_t SMHasherVerification(int hashBytes, HashFunction hash)
{
    uint8_t key[256];
    std::vector<uint8_t> hashes(256 * hashBytes);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        hash(key, i, 256 - i, &hashes[i * hashBytes]);
    }
    std::vector<uint8_t> final(hashBytes);
    hash(hashes.data(), 256 * hashBytes, 0, final.data());
    uint32_t verification;
    memcpy(&verification, final.data(), 4);
    return verification;
}
}

TEST(Hash, MurmurHashesMatchThePublishedVerificationValues)
{
    EXPECT_EQ(SMHasherVerification(8,
                                   [](const void* key, int length, uint32_t seed, void* out) {
                                       uint64_t h = MurmurHash64A(key, length, seed);
                                       memcpy(out, &h, 8);
                                   }),
              0x1F0D3804u);
    EXPECT_EQ(SMHasherVerification(4,
                                   [](const void* key, int length, uint32_t seed, void* out) {
                                       uint32_t h = MurmurHash2A(key, static_cast<uint32_t>(length), seed);
                                       memcpy(out, &h, 4);
                                   }),
              0x7FBD4396u);
}

TEST(Hash, SpookyHashMatchesThePublishedResults)
{
    // Messages of bytes (i + 128); seeds (0, 0) and a second pair. Lengths around the short path's
    // 16- and 32-byte steps and the 192-byte switch to the block path.
    struct Case { size_t length; uint64_t a0, b0, a1, b1; };
    const Case cases[] = {
        {0, 0x232706fc6bf50919ull, 0x8b72ee65b4e851c7ull, 0x9650bc819f542799ull, 0xf0d126948b81e07full},
        {1, 0xa3bf77d970de1d26ull, 0x7585c07813503b1bull, 0xb45a80576a12350bull, 0x08ffe1ddf4e93d1bull},
        {7, 0x1db2ef15f9f1a233ull, 0x5ca241e95b7495e1ull, 0x5a27a897e75614d1ull, 0xd782295605eaca32ull},
        {8, 0x65314472ee193982ull, 0xef2a350432174b2aull, 0x4bde9c95812d61d3ull, 0x2a3ae358e60999f1ull},
        {12, 0xa8f791b35f23d1daull, 0xa13de5a092ad7b9eull, 0x19961abee7d78e80ull, 0x7d50b521ceed4142ull},
        {15, 0x68e09c3383ec01f9ull, 0x03fc84b7e6beb112ull, 0x21cd5dcc81b6ecc8ull, 0xaef4984fa0c205daull},
        {16, 0x8d4789b8f274736cull, 0x571fc8b06e34f05dull, 0x493fa3bf667514eaull, 0x476de1359b21b7bdull},
        {31, 0xf99c41b7027bca7cull, 0xb7f22776b43a1e77ull, 0x0c387ba4037418d6ull, 0x1064f9a7d13b448aull},
        {32, 0x8382f14fe5cfc8b6ull, 0x97bee62a5b8d415eull, 0xa4e3317139986223ull, 0x382fcd7743162cffull},
        {33, 0x423ca0e2ce01d9d7ull, 0x5791311efe0e909dull, 0x4d1304b2bb9b8515ull, 0x08124ef3a3925056ull},
        {95, 0x792b56723abae1cbull, 0xb490b0d4269e5fd1ull, 0xc74bfa17c83e0b8eull, 0x446ba5f9404db489ull},
        {191, 0x57067b56e13d9e19ull, 0x2f4af0dc8be304d6ull, 0x00048f3f2814b6bcull, 0x714bbb0e1a7162dcull},
        {192, 0x246ed6ee77e012bdull, 0xd3aeed226839e477ull, 0x1d58c9181e4d0353ull, 0xf9be7682ec7143c3ull},
        {193, 0x2cc90c582d05114cull, 0x8d535d63e790b65cull, 0x47074611f337eba5ull, 0x9860594e96999119ull},
        {287, 0xae8b1714c22c642dull, 0x40c6aadcaa589c12ull, 0x2634f29f42912ac4ull, 0xa88d5b7b335e3eb6ull},
        {288, 0x4371099947880140ull, 0x34556b92bc6745a9ull, 0x2021e1b9c220e493ull, 0xeebca5e8eb845679ull},
        {500, 0x14b28c74d1169f87ull, 0x3c5d484ac930e8a4ull, 0x119baad09b6d064full, 0x751aee7c7f6ab72cull},
    };
    std::vector<uint8_t> message(501);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i + 128);

    for (const Case& c : cases)
    {
        // Unaligned input must hash the same: start one byte into a shifted copy.
        std::vector<uint8_t> shifted(c.length + 1);
        if (c.length > 0)
            memcpy(shifted.data() + 1, message.data(), c.length);

        uint64_t a = 0, b = 0;
        SpookyHash::Hash128(shifted.data() + 1, c.length, &a, &b);
        EXPECT_EQ(a, c.a0) << c.length;
        EXPECT_EQ(b, c.b0) << c.length;

        a = 0x0123456789abcdefull;
        b = 0xfedcba9876543210ull;
        SpookyHash::Hash128(message.data(), c.length, &a, &b);
        EXPECT_EQ(a, c.a1) << c.length;
        EXPECT_EQ(b, c.b1) << c.length;
    }
}
