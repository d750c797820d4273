#pragma once
// The check of this client's version against the version list of the download server, run before
// the core tables are loaded again.

#include "Platform/Managed/Enumerator.h"

#include <functional>
#include <string>

namespace Game
{
class AssetPaths
{
public:
    // The list is fetched from <base><kVersionListName>?t=<local time as an OLE date>; the base is
    // the download base unless one is set. The client is accepted when the list holds the pair
    // (first, second). Settings of the bootstrap.
    static void SetVersionCheck(const std::string& base, const std::string& first, const std::string& second);
    static std::string VersionListUrl();
    // What a refused client clears first (the login's account fields); installed by the login.
    static void SetVersionRefusedHook(std::function<void()> hook);

    // A new routine, not started: downloads the list; with the pair it calls onAccepted (when set);
    // without it the refused hook runs and the new-client notice is shown. A failed download or a
    // list that is not an array of text pairs is logged and ends the routine without either.
    static System::Ref<System::IEnumerator> CheckVersion(std::function<void()> onAccepted = {});

    static constexpr const char* kVersionListName = "versions.json";
    static void ResetForTests();
};
} // namespace Game
