#include "Classes/GameCenter/GameCenterGlue.h"

#include "Classes/Engine/DeviceSettings.h"
#include "Classes/GameCenter/GameCenterPlatform.h"
#include "Classes/Services/GameCenterCallbackQueue.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"

#include <map>
#include <vector>
#include <memory>

namespace ZorvoEngine::SocialPlatforms
{
using System::Array;
using System::String;
using TextArray = System::Array<Ref<System::String>>;

namespace
{
constexpr int32_t kTextureFormatRGBA32 = 5;

struct GameCenterState
{
    bool available = false;
    Ref<System::Object> photo;
    System::Domain* domain = nullptr; // for attaching completion-handler threads
};

// The native record behind a GcLeaderboard's handle.
struct LeaderboardRequestRecord
{
    std::unique_ptr<gamekit::LeaderboardRequest> request;
    GcLeaderboard* owner = nullptr;
};

using AchievementCache = std::map<std::string, std::shared_ptr<gamekit::Achievement>>;

GameCenterState* gState = nullptr;
std::unique_ptr<AchievementCache> gAchievementCache;
bool gShowCompletionBanner = false;
std::unique_ptr<gamekit::ViewController> gAchievementsView;     // the shared achievements screen
std::unique_ptr<gamekit::LeaderboardViewController> gLeaderboardController;
// Requests of lookups by leaderboard id have no owner; each is released by the next lookup after
// its completion ran (not inside it, where the request may still be running the handler).
struct LookupRequest
{
    std::unique_ptr<gamekit::LeaderboardRequest> request;
    bool done = false;
};
std::vector<std::shared_ptr<LookupRequest>> gLookups;
int gPhotoCounter = 0;
int gDescriptionImageCounter = 0;

GameCenterState& GetState()
{
    if (!gState)
    {
        gState = new GameCenterState();
        gState->available = gamekit::LoadGameKit() != nullptr && IsSystemVersionAtLeast(GetSystemVersion(), "4.1");
        gState->domain = System::RuntimeGetDomain();
    }
    return *gState;
}

gamekit::Provider& Kit() { return *gamekit::LoadGameKit(); }
bool SystemAtLeast(const char* version) { return IsSystemVersionAtLeast(GetSystemVersion(), version); }

Ref<String> ManagedText(const std::optional<std::string>& text) { return text ? String::New(*text) : Ref<String>(); }

void Print(const char* format, const std::string& a = {}, const std::string& b = {}, const std::string& c = {})
{
    ConsolePrintf(format, a.c_str(), b.c_str(), c.c_str());
}

// ---- Invocation -----------------------------------------------------------------------------------

const System::MethodDef* FindCallback(System::ClassInfo* klass, const char* name, int paramCount)
{
    const System::MethodDef* m = klass->FindMethod(name, paramCount);
    if (!m)
        ErrorString((std::string("Game Center callback method not found: ") + name).c_str());
    return m;
}

// The int argument is handed as the managed int; a method declared with a bool reads its first
// byte, which on this little-endian target is 0 or 1 exactly as the int.
void InvokeGameCenterCallback(const char* name, const int32_t* intArg, System::Object* objectArg = nullptr,
                              const void* valueArg = nullptr, System::Object* instance = nullptr)
{
    System::ClassInfo* klass = instance ? instance->GetClass() : GameCenterPlatform::StaticClass();
    int count = (intArg ? 1 : 0) + (objectArg || valueArg ? 1 : 0);
    // A method with an object argument may be handed a null object (no image).
    const System::MethodDef* m = FindCallback(klass, name, count);
    if (!m)
        return;
    ScriptingInvocation invocation(m, instance);
    int32_t value = intArg ? *intArg : 0;
    if (valueArg)
        invocation.AddArgument(const_cast<void*>(valueArg));
    else if (count == 2 || (count == 1 && !intArg))
        invocation.AddObject(objectArg);
    if (intArg)
        invocation.AddArgument(&value);
    // Completion handlers may run on a thread of their own, which the runtime must know for the call.
    System::RuntimeThread* attached = nullptr;
    if (!CurrentThreadIsMainThread() && System::RuntimeCurrentThread() == nullptr)
        attached = System::RuntimeThreadAttach(GetState().domain ? GetState().domain : System::RuntimeGetDomain());
    invocation.Invoke();
    if (attached)
        System::RuntimeThreadDetach(attached);
}

void InvokeDirect(const char* name, int32_t arg) { InvokeGameCenterCallback(name, &arg); }
void InvokeDirectObject(const char* name, System::Object* object, System::Object* instance = nullptr)
{
    InvokeGameCenterCallback(name, nullptr, object, nullptr, instance);
}

void DrainInvoker(const char* method, bool hasArgument, int argument)
{
    if (hasArgument)
        InvokeGameCenterCallback(method, &argument);
    else
        InvokeGameCenterCallback(method, nullptr);
}

// ---- Textures -------------------------------------------------------------------------------------

Ref<System::Object> CreatePlaceholderPhoto() { return CreateSocialTexture(76, 76, kTextureFormatRGBA32, true, false); }

Ref<System::Object> TextureFromImage(const gamekit::Image& image)
{
    return CreateSocialTexture(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), kTextureFormatRGBA32,
                               true, false, image.png.data(), image.png.size());
}

Ref<System::Object> PhotoResult(const gamekit::Image* image, const gamekit::Error* error)
{
    if (error && !image)
        return CreatePlaceholderPhoto();
    return image ? TextureFromImage(*image) : CreatePlaceholderPhoto();
}

// ---- PlayerWrapper --------------------------------------------------------------------------------

void TriggerCallback(int condition)
{
    if (condition == 1)
        PushGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        PushGameCenterCallback("TriggerUsersCallbackWrapper");
}

void ProcessUsers(const std::vector<gamekit::Player>& players, int condition)
{
    const int32_t count = static_cast<int32_t>(players.size());
    InvokeDirect(condition == 1 ? "ClearFriends" : "ClearUsers", count);
    const bool photos = SystemAtLeast("5.0");
    for (int32_t i = 0; i < count; ++i)
    {
        const gamekit::Player& player = players[i];
        GcUserProfileData data{ManagedText(player.alias), ManagedText(player.playerID), player.isFriend ? 1 : 0,
                               photos ? Ref<System::Object>() : CreatePlaceholderPhoto()};
        InvokeGameCenterCallback(condition == 1 ? "SetFriends" : "SetUser", &i, nullptr, &data);
        if (photos)
        {
            Kit().loadPlayerPhoto(player, 0, [i, count, condition](const gamekit::Image* image, const gamekit::Error* error) {
                Ref<System::Object> texture = PhotoResult(image, error);
                int32_t index = i;
                InvokeGameCenterCallback(condition == 1 ? "SetFriendImage" : "SetUserImage", &index, texture.Get());
                if (++gPhotoCounter == count)
                {
                    gPhotoCounter = 0;
                    TriggerCallback(condition);
                }
            });
        }
    }
    if (count == 0 || !photos)
        TriggerCallback(condition);
}

void LoadUsers(const std::vector<std::string>* identifiers, int condition)
{
    if (!identifiers || identifiers->empty())
    {
        TriggerCallback(condition);
        return;
    }
    Kit().loadPlayers(*identifiers, [condition](const std::vector<gamekit::Player>* players, const gamekit::Error* error) {
        if (!players || error)
            TriggerCallback(condition);
        else
            ProcessUsers(*players, condition);
    });
}

// ---- AchievementWrapper ---------------------------------------------------------------------------

void ReportAchievement(const std::shared_ptr<gamekit::Achievement>& achievement)
{
    Kit().reportAchievement(achievement, [](const gamekit::Error* error) {
        PushGameCenterCallback("ProgressCallbackWrapper", error ? 0 : 1);
    });
}

void ReportProgressWithCache(double progress, const std::string& identifier)
{
    auto found = gAchievementCache->find(identifier);
    if (found != gAchievementCache->end())
    {
        std::shared_ptr<gamekit::Achievement> achievement = found->second;
        if (achievement->percentComplete >= 100.0 || achievement->percentComplete >= progress)
        {
            PushGameCenterCallback("ProgressCallbackWrapper", 0);
            return;
        }
        achievement->percentComplete = progress;
        ReportAchievement(achievement);
        return;
    }
    ConsolePrintf("Looking for %s, cache count is %zu\n", identifier.c_str(), gAchievementCache->size());
    auto achievement = std::make_shared<gamekit::Achievement>();
    achievement->identifier = identifier;
    achievement->percentComplete = progress;
    if (SystemAtLeast("5.0"))
        achievement->showsCompletionBanner = gShowCompletionBanner;
    (*gAchievementCache)[identifier] = achievement;
    ReportAchievement(achievement);
}

std::unique_ptr<AchievementCache> BuildCache(const std::vector<std::shared_ptr<gamekit::Achievement>>& list)
{
    auto cache = std::make_unique<AchievementCache>();
    for (const auto& a : list)
        (*cache)[a->identifier] = a;
    return cache;
}

// ---- Leaderboards ---------------------------------------------------------------------------------

void FillScore(GcScoreData& out, const gamekit::Score& score)
{
    out.category = String::New(score.category);
    out.SetValue(score.value);
    out.date = static_cast<int32_t>(score.date);
    out.formattedValue = String::New(score.formattedValue);
    out.playerID = String::New(score.playerID);
    out.rank = score.rank;
}

void LoadLeaderboard(gamekit::LeaderboardRequest* request, GcLeaderboard* owner, LookupRequest* lookup = nullptr)
{
    request->loadScores([request, owner, lookup](const std::vector<gamekit::Score>* scores, const gamekit::Error* error) {
        const int32_t n = scores ? static_cast<int32_t>(scores->size()) : 0;
        Ref<Array<GcScoreData>> array = Array<GcScoreData>::New(error ? 0 : n);
        if (error)
        {
            Print("Failed to load scores %s\n", error->localizedDescription);
            if (owner)
                PushGameCenterCallback("LeaderboardCallbackWrapper", 0);
        }
        else
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const gamekit::Score& s = (*scores)[i];
                ConsolePrintf("Nr %d: %s - %s - %s\n", i, s.playerID.c_str(), s.formattedValue.c_str(),
                              s.DateDescription().c_str());
                FillScore((*array)[i], s);
            }
            if (owner)
            {
                InvokeDirectObject("SetScores", array.Get(), owner);
                if (std::optional<gamekit::Score> local = request->localPlayerScore())
                {
                    GcScoreData data{};
                    FillScore(data, *local);
                    InvokeGameCenterCallback("SetLocalScore", nullptr, nullptr, &data, owner);
                }
                Ref<System::Object> maxRange = System::Box(request->maxRange());
                InvokeDirectObject("SetMaxRange", maxRange.Get(), owner);
                Ref<String> title = String::New(request->title());
                InvokeDirectObject("SetTitle", title.Get(), owner);
                PushGameCenterCallback("LeaderboardCallbackWrapper", 1);
            }
        }
        if (!owner)
        {
            InvokeDirectObject("ScoreLoaderCallbackWrapper", array.Get());
            if (lookup)
                lookup->done = true;
        }
    });
}

std::vector<std::string> Texts(const Ref<TextArray>& array)
{
    std::vector<std::string> out;
    if (array.Get())
        for (int32_t i = 0; i < array->m_Length; ++i)
            out.push_back((*array)[i].Get() ? (*array)[i]->ToUtf8() : std::string());
    return out;
}

// ---- Internal calls -------------------------------------------------------------------------------

bool LocalPlayerAuthenticated() { return GetState().available && Kit().localPlayer().isAuthenticated(); }

void Internal_Authenticate()
{
    if (!GetState().available)
    {
        InvokeDirect("AuthenticateCallbackWrapper", 0);
        return;
    }
    gamekit::LocalPlayer& player = Kit().localPlayer();
    if (player.isAuthenticated())
    {
        InvokeDirect("AuthenticateCallbackWrapper", 1);
        return;
    }
    auto handler = [](gamekit::ViewController* viewController, const gamekit::Error*) {
        if (viewController)
        {
            Kit().presentViewController(viewController, true);
            return;
        }
        if (Kit().localPlayer().isAuthenticated())
        {
            Kit().localPlayer().loadPhoto(0, [](const gamekit::Image* image, const gamekit::Error* error) {
                GetState().photo = PhotoResult(image, error);
                PushGameCenterCallback("AuthenticateCallbackWrapper", 1);
            });
        }
        else
            PushGameCenterCallback("AuthenticateCallbackWrapper", 0);
    };
    if (player.respondsToSetAuthenticateHandler())
        player.setAuthenticateHandler(handler);
    else
        player.authenticate([handler](const gamekit::Error* error) { handler(nullptr, error); });
}

bool Internal_Authenticated() { return LocalPlayerAuthenticated(); }

Ref<String> Internal_UserName()
{
    std::optional<std::string> alias = GetState().available ? Kit().localPlayer().alias() : std::nullopt;
    return String::New(alias.value_or(""));
}

Ref<String> Internal_UserID()
{
    std::optional<std::string> id = GetState().available ? Kit().localPlayer().playerID() : std::nullopt;
    return String::New(id.value_or(""));
}

bool Internal_Underage() { return GetState().available && Kit().localPlayer().isUnderage(); }

Ref<System::Object> Internal_UserImage()
{
    GameCenterState& state = GetState();
    if (LocalPlayerAuthenticated() && state.photo.Get())
        return state.photo;
    state.photo = CreatePlaceholderPhoto();
    return state.photo;
}

void Internal_LoadFriends()
{
    if (!LocalPlayerAuthenticated())
    {
        InvokeDirect("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    Kit().localPlayer().loadFriends([](const std::vector<std::string>* identifiers, const gamekit::Error*) {
        LoadUsers(identifiers, 1);
    });
}

void Internal_LoadUsers(const Ref<TextArray>& userIDs)
{
    std::vector<std::string> ids = Texts(userIDs);
    // Without Game Center a non-empty lookup goes nowhere, as a request to a missing service would.
    if (!GetState().available && !ids.empty())
        return;
    LoadUsers(&ids, 0);
}

void Internal_LoadAchievementDescriptions()
{
    if (!GetState().available)
        return;
    Kit().loadAchievementDescriptions([](const std::vector<gamekit::AchievementDescription>* descriptions,
                                         const gamekit::Error* error) {
        if (error)
        {
            Print("Failed to load achievement descriptions %s\n", error->localizedDescription);
            PushGameCenterCallback("ClearAchievementDescriptions", 0);
            PushGameCenterCallback("TriggerAchievementDescriptionCallback");
            return;
        }
        const int32_t n = descriptions ? static_cast<int32_t>(descriptions->size()) : 0;
        InvokeDirect("ClearAchievementDescriptions", n);
        if (n == 0)
        {
            PushGameCenterCallback("TriggerAchievementDescriptionCallback");
            return;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            const gamekit::AchievementDescription& d = (*descriptions)[i];
            GcAchievementDescriptionData data{String::New(d.identifier), String::New(d.title), nullptr,
                                              String::New(d.achievedDescription), String::New(d.unachievedDescription),
                                              d.hidden ? 1 : 0, d.maximumPoints};
            InvokeGameCenterCallback("SetAchievementDescription", &i, nullptr, &data);
            Kit().loadAchievementImage(d, [i, n](const gamekit::Image* image, const gamekit::Error* imageError) {
                ++gDescriptionImageCounter;
                if (!imageError && image)
                {
                    Ref<System::Object> texture = TextureFromImage(*image);
                    int32_t index = i;
                    InvokeGameCenterCallback("SetAchievementDescriptionImage", &index, texture.Get());
                }
                if (gDescriptionImageCounter == n)
                {
                    gDescriptionImageCounter = 0;
                    PushGameCenterCallback("TriggerAchievementDescriptionCallback");
                }
            });
        }
    });
}

void Internal_LoadAchievements()
{
    if (!GetState().available)
        return;
    Kit().loadAchievements([](const std::vector<std::shared_ptr<gamekit::Achievement>>* list, const gamekit::Error* error) {
        Ref<Array<GcAchievementData>> array;
        if (error)
        {
            Print("Failed to load achievements %s\n", error->localizedDescription);
            array = Array<GcAchievementData>::New(0);
        }
        else
        {
            const int32_t n = list ? static_cast<int32_t>(list->size()) : 0;
            array = Array<GcAchievementData>::New(n);
            gAchievementCache = std::make_unique<AchievementCache>();
            for (int32_t i = 0; i < n; ++i)
            {
                const gamekit::Achievement& a = *(*list)[i];
                ConsolePrintf("Nr %d: %s - %d - %s\n", i, a.identifier.c_str(), a.completed ? 1 : 0,
                              a.DateDescription().c_str());
                (*gAchievementCache)[a.identifier] = (*list)[i];
                (*array)[i] = GcAchievementData{String::New(a.identifier), a.percentComplete, a.completed ? 1 : 0,
                                                a.hidden ? 1 : 0, static_cast<int32_t>(a.lastReportedDate)};
            }
        }
        InvokeDirectObject("AchievementCallbackWrapper", array.Get());
    });
}

void Internal_ReportProgress(const Ref<String>& id, double progress)
{
    if (!GetState().available)
        return;
    std::string identifier = id.Get() ? id->ToUtf8() : std::string();
    if (gAchievementCache)
        ReportProgressWithCache(progress, identifier);
    Kit().loadAchievements([progress, identifier](const std::vector<std::shared_ptr<gamekit::Achievement>>* list,
                                                  const gamekit::Error* error) {
        if (error)
            return;
        if (!gAchievementCache)
            gAchievementCache = BuildCache(list ? *list : std::vector<std::shared_ptr<gamekit::Achievement>>());
        ReportProgressWithCache(progress, identifier);
    });
}

void Internal_ReportScore(int64_t score, const Ref<String>& board)
{
    if (!GetState().available)
        return;
    Kit().reportScore(board.Get() ? board->ToUtf8() : std::string(), score, [](const gamekit::Error* error) {
        PushGameCenterCallback("ScoreCallbackWrapper", error ? 0 : 1);
    });
}

void Internal_LoadScores(const Ref<String>& category)
{
    if (!GetState().available)
        return;
    std::erase_if(gLookups, [](const std::shared_ptr<LookupRequest>& l) { return l->done; });
    auto lookup = std::make_shared<LookupRequest>();
    lookup->request = Kit().newLeaderboardRequest();
    gLookups.push_back(lookup);
    gamekit::LeaderboardRequest* request = lookup->request.get();
    request->category = category.Get() ? category->ToUtf8() : std::string();
    request->timeScope = 2;
    request->range = {1, 1};
    LoadLeaderboard(request, nullptr, lookup.get());
}

// Keeps a screen the kit made in its slot until it finishes, when it is dismissed and released; false
// when Game Center is not available or the kit made none.
template<class View>
bool HoldKitScreen(std::unique_ptr<View>& slot, std::unique_ptr<View> (gamekit::Provider::*make)())
{
    if (!GetState().available)
        return false;
    slot = (Kit().*make)();
    if (!slot)
        return false;
    slot->didFinish = [&slot] {
        Kit().dismissPresentedViewController(true);
        slot.reset();
    };
    return true;
}

void Internal_ShowAchievementsUI()
{
    if (HoldKitScreen(gAchievementsView, &gamekit::Provider::newAchievementViewController))
        Kit().presentViewController(gAchievementsView.get(), true);
}

void ShowLeaderboard(const std::optional<std::string>& category, int32_t timeScope)
{
    if (!HoldKitScreen(gLeaderboardController, &gamekit::Provider::newLeaderboardViewController))
        return;
    if (category)
    {
        gLeaderboardController->category = category;
        gLeaderboardController->timeScope = timeScope;
    }
    Kit().presentViewController(gLeaderboardController.get(), true);
}

void Internal_ShowLeaderboardUI() { ShowLeaderboard(std::nullopt, 2); }

void Internal_ShowSpecificLeaderboardUI(const Ref<String>& id, int32_t timeScope)
{
    ShowLeaderboard(id.Get() ? std::optional<std::string>(id->ToUtf8()) : std::nullopt, timeScope);
}

void Internal_ResetAllAchievements()
{
    if (!GetState().available)
        return;
    Kit().resetAchievements([](const gamekit::Error* error) {
        PushGameCenterCallback("TriggerResetAchievementCallback", error ? 0 : 1);
    });
}

void Internal_ShowDefaultAchievementBanner(bool value) { gShowCompletionBanner = value; }

void StartLeaderboardQuery(GcLeaderboard* self, const Ref<String>& id, int32_t timeScope, int32_t playerScope,
                           gamekit::LeaderboardRange range, const std::vector<std::string>* playerIDs)
{
    if (!GetState().available)
        return;
    auto* record = new LeaderboardRequestRecord();
    self->m_InternalLeaderboard = record;
    record->request = Kit().newLeaderboardRequest();
    record->owner = self;
    gamekit::LeaderboardRequest* request = record->request.get();
    if (playerIDs)
        request->playerIDs = *playerIDs;
    request->category = id.Get() ? id->ToUtf8() : std::string();
    request->timeScope = timeScope;
    request->playerScope = playerScope;
    request->range = range;
    LoadLeaderboard(request, self);
}

void GcLeaderboard_Internal_LoadScores(GcLeaderboard* self, const Ref<String>& id, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope)
{
    StartLeaderboardQuery(self, id, timeScope, playerScope, {from, count}, nullptr);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(GcLeaderboard* self, const Ref<String>& id, int32_t timeScope,
                                                const Ref<TextArray>& userIDs)
{
    std::vector<std::string> ids = Texts(userIDs);
    StartLeaderboardQuery(self, id, timeScope, 0, {1, 10}, &ids);
}

bool GcLeaderboard_Loading(GcLeaderboard* self)
{
    auto* record = static_cast<LeaderboardRequestRecord*>(self->m_InternalLeaderboard);
    return record && record->request && record->request->isLoading();
}

void GcLeaderboard_Dispose(GcLeaderboard* self)
{
    auto* record = static_cast<LeaderboardRequestRecord*>(self->m_InternalLeaderboard);
    if (!record)
        return;
    delete record;
    self->m_InternalLeaderboard = nullptr;
}
} // namespace

#define GC_PLATFORM "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define GC_LEADERBOARD "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

void RegisterGameCenterInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterTypedInternalCall(GC_PLATFORM "Internal_Authenticate", &Internal_Authenticate);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_Authenticated", &Internal_Authenticated);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_UserName", &Internal_UserName);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_UserID", &Internal_UserID);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_Underage", &Internal_Underage);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_UserImage", &Internal_UserImage);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_LoadFriends", &Internal_LoadFriends);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_LoadAchievementDescriptions", &Internal_LoadAchievementDescriptions);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_LoadAchievements", &Internal_LoadAchievements);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ReportProgress", &Internal_ReportProgress);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ReportScore", &Internal_ReportScore);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_LoadScores", &Internal_LoadScores);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ShowAchievementsUI", &Internal_ShowAchievementsUI);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ShowLeaderboardUI", &Internal_ShowLeaderboardUI);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_LoadUsers", &Internal_LoadUsers);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ResetAllAchievements", &Internal_ResetAllAchievements);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ShowDefaultAchievementBanner", &Internal_ShowDefaultAchievementBanner);
    RegisterTypedInternalCall(GC_PLATFORM "Internal_ShowSpecificLeaderboardUI", &Internal_ShowSpecificLeaderboardUI);
    RegisterTypedInternalCall(GC_LEADERBOARD "Internal_LoadScores", &GcLeaderboard_Internal_LoadScores);
    RegisterTypedInternalCall(GC_LEADERBOARD "Internal_LoadScoresWithUsers", &GcLeaderboard_Internal_LoadScoresWithUsers);
    RegisterTypedInternalCall(GC_LEADERBOARD "Loading", &GcLeaderboard_Loading);
    RegisterTypedInternalCall(GC_LEADERBOARD "Dispose", &GcLeaderboard_Dispose);
    SetGameCenterCallbackInvoker(&DrainInvoker);
}

void ResetGameCenterGlueForTests()
{
    delete gState;
    gState = nullptr;
    gAchievementCache.reset();
    gLookups.clear();
    gShowCompletionBanner = false;
    gAchievementsView.reset();
    gLeaderboardController.reset();
    gPhotoCounter = 0;
    gDescriptionImageCounter = 0;
}

} // namespace ZorvoEngine::SocialPlatforms
