#pragma once
// The edition's settings that decide where its resources live: the resource server's host and
// path, the key under which the server's folder list names this edition's folder and the store
// page a too-old installation is sent to. Filled at start-up from the edition's settings file
// before the first remote address is built; tests set them directly.

#include <string>

namespace Game
{
struct GameSettings
{
    static inline std::string serverAddress;
    static inline std::string serverPath;
    static inline std::string editionKey;
    static inline std::string storeUrl;
    // Where the settings window's Contact writes to (a mail address).
    static inline std::string contactAddress;
    // "on": the game's assets come from asset bundles kept up to date from the resource server
    // (otherwise from the player's resources).
    static inline std::string assetBundles;
};
} // namespace Game
