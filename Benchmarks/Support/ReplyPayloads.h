#pragma once
// Reply payloads for the benchmarks of the game's reply handlers: a little-endian writer of the
// wire's fields, a received message holding a payload, and the cursor of a hand-written decoder
// that reads a payload back.

#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ReplyPayloads
{
using Bytes = std::vector<uint8_t>;

struct Writer
{
    Bytes b;
    Writer& U8(uint8_t v) { b.push_back(v); return *this; }
    Writer& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    Writer& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Writer& F64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return U32(uint32_t(u)).U32(uint32_t(u >> 32));
    }
    // A text of exactly n UTF-16 units, zero-padded.
    Writer& Fixed(const char* s, int n)
    {
        for (int i = 0; i < n; ++i)
            U16(i < int(std::strlen(s)) ? uint16_t(s[i]) : 0);
        return *this;
    }
    // A counted text: a 16-bit count of UTF-16 units, then the units.
    Writer& Str(const char* s)
    {
        U16(uint16_t(std::strlen(s)));
        for (const char* p = s; *p; ++p)
            U16(uint16_t(*p));
        return *this;
    }
    Writer& Raw(const Bytes& x) { b.insert(b.end(), x.begin(), x.end()); return *this; }
};

inline Game::NetMessage Message(uint8_t main, uint8_t sub, const Bytes& payload)
{
    Game::NetMessage m;
    m.Main = main;
    m.Sub = sub;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(payload.size()));
    std::memcpy(m.Payload.Data->Data(), payload.data(), payload.size());
    m.Payload.Length = static_cast<int32_t>(payload.size());
    return m;
}

// A little-endian cursor over a payload, as a hand-written decoder would read it.
struct Cursor
{
    const uint8_t* p;
    const uint8_t* end;
    template<class T>
    T Get()
    {
        T v{};
        if (end - p >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
        }
        else
            p = end;
        return v;
    }
    size_t Left() const { return static_cast<size_t>(end - p); }
    // A fixed text of n UTF-16 units, up to its first zero.
    System::Ref<System::String> Fixed(int n)
    {
        std::u16string units;
        for (int i = 0; i < n; ++i)
        {
            const char16_t u = Get<char16_t>();
            if (u == 0)
            {
                p += size_t(n - i - 1) * 2;
                break;
            }
            units.push_back(u);
        }
        return System::String::New(units.data(), int32_t(units.size()));
    }
    // A counted text.
    System::Ref<System::String> Str()
    {
        const uint16_t n = Get<uint16_t>();
        std::u16string s(n, u'\0');
        std::memcpy(s.data(), p, size_t(n) * 2);
        p += size_t(n) * 2;
        return System::String::New(s.data(), n);
    }
};

// The handlers registered and the player made, once, after the memory manager is in service.
inline void ReadyHandlers()
{
    static const bool ready = [] {
        Game::NetManager::RegisterHandlers();
        Game::PlayerData::Instance();
        return true;
    }();
    (void)ready;
}

inline Cursor CursorOf(const Game::NetMessage& m)
{
    return {m.Payload.Data->Data(), m.Payload.Data->Data() + m.Payload.Length};
}
} // namespace ReplyPayloads
