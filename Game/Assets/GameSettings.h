#pragma once
// The edition's settings that decide where its resources live: the resource server's host and
// path and the key under which the server's folder list names this edition's folder. Filled at
// start-up before the first remote address is built; tests set them directly.

#include <string>

namespace Game
{
struct GameSettings
{
    static inline std::string serverAddress;
    static inline std::string serverPath;
    static inline std::string editionKey;
};
} // namespace Game
