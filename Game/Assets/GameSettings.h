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
    // A demonstration run: "quick" logs in by quick start as soon as the login window opens, and
    // demoQuit "ready" quits once the first map is ready, "main" once the main window is shown
    // after it (and its screen saved). Empty in a real edition.
    static inline std::string demoLogin;
    static inline std::string demoQuit;
    // "on": the game's assets come from asset bundles kept up to date from the resource server
    // (otherwise from the player's resources).
    static inline std::string assetBundles;
};
} // namespace Game
