#include "Game/Loading/AssetPaths.h"
#include "Game/Foundation/Hook.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetSource.h"
#include "Platform/Managed/DateTime.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace Game
{
using namespace System;

namespace
{
struct VersionCheckState
{
    std::string base, first, second;
    Hook<void()> refused{"AssetPaths", "VersionRefusedHook"};
};
VersionCheckState& VersionCheckSettings()
{
    static VersionCheckState state;
    return state;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kVersionCheckSettingsMade = (VersionCheckSettings(), true);

// True when the text is a JSON array holding the pair; false for other pairs; throws for a text
// that is not an array of pairs of texts.
bool VersionListHolds(const std::string& text, const std::string& first, const std::string& second)
{
    const nlohmann::json list = nlohmann::json::parse(text);
    if (!list.is_array())
        throw nlohmann::json::type_error::create(302, "the version list is not an array", &list);
    for (const nlohmann::json& pair : list)
    {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw nlohmann::json::type_error::create(302, "a version entry is not a pair of texts", &pair);
        if (pair[0].get_ref<const std::string&>() == first && pair[1].get_ref<const std::string&>() == second)
            return true;
    }
    return false;
}
} // namespace

void AssetPaths::SetVersionCheck(const std::string& base, const std::string& first, const std::string& second)
{
    VersionCheckState& s = VersionCheckSettings();
    s.base = base;
    s.first = first;
    s.second = second;
}

std::string AssetPaths::VersionListUrl()
{
    const VersionCheckState& s = VersionCheckSettings();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.15g", DateTime::get_Now().ToOADate());
    return (s.base.empty() ? PathUtil::DownloadBaseUrl() : s.base) + kVersionListName + "?t=" + stamp;
}

void AssetPaths::SetVersionRefusedHook(std::function<void()> hook) { VersionCheckSettings().refused = std::move(hook); }

Ref<IEnumerator> AssetPaths::CheckVersion(std::function<void()> onAccepted)
{
    Ref<WebDownload> download = AssetSource::Get().Download(VersionListUrl());
    const DisposeDownloadOnExit disposeOnExit{download};
    while (!download->IsDone())
        co_yield nullptr;
    if (download->Failed())
    {
        ErrorString("The version list cannot be downloaded.");
        co_return;
    }
    const VersionCheckState& s = VersionCheckSettings();
    bool accepted = false;
    try
    {
        accepted = VersionListHolds(download->Text()->ToUtf8(), s.first, s.second);
    }
    catch (const nlohmann::json::exception& e)
    {
        ErrorString(std::string("The version list cannot be read: ") + e.what());
        co_return;
    }
    if (!accepted)
    {
        if (s.refused)
            s.refused();
        BundleManager::NoticeNewClient();
        co_return;
    }
    if (onAccepted)
        onAccepted();
}

void AssetPaths::ResetForTests() { VersionCheckSettings() = VersionCheckState{}; }
} // namespace Game
