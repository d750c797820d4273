#include "Classes/GameCenter/GameCenterPlatform.h"

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine::SocialPlatforms
{
using System::Array;
using System::String;
using TextArray = System::Array<Ref<System::String>>;

#define GC_PLATFORM "ZorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define GC_LEADERBOARD "ZorvoEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

namespace
{
GameCenterPlatform::Statics* gStatics = nullptr;

void ScriptLog(const char* text) { Debug::Log(String::New(text)); }

void ResizeProfileArray(Ref<Array<Ref<UserProfile>>>& array, int32_t size)
{
    if (!array.Get() || array->m_Length != size)
        array = Array<Ref<UserProfile>>::New(size);
}

void SetProfileImage(const Ref<Array<Ref<UserProfile>>>& array, const Ref<System::Object>& texture, int32_t index)
{
    if (index < 0 || index >= array->m_Length)
    {
        ScriptLog("Failed to set user image: index out of range");
        return;
    }
    (*array)[index]->SetImage(texture);
}
} // namespace

// ---- GcLeaderboard --------------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(GcLeaderboard, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
{
    ZORVO_METHOD(SetScores)
    ZORVO_METHOD(SetLocalScore)
    ZORVO_METHOD(SetMaxRange)
    ZORVO_METHOD(SetTitle)
}

void GcLeaderboard::Ctor(const Ref<Leaderboard>& board) { m_GenericLeaderboard = board; }

GcLeaderboard::~GcLeaderboard()
{
    if (m_InternalLeaderboard)
        Dispose();
}

void GcLeaderboard::SetScores(const Ref<Array<GcScoreData>>& scores)
{
    if (!m_GenericLeaderboard.Get())
        return;
    auto converted = Array<Ref<Score>>::New(scores->m_Length);
    for (int32_t i = 0; i < scores->m_Length; ++i)
        (*converted)[i] = (*scores)[i].ToScore();
    m_GenericLeaderboard->SetScores(converted);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (m_GenericLeaderboard.Get())
        m_GenericLeaderboard->SetLocalUserScore(score.ToScore());
}

void GcLeaderboard::SetMaxRange(const Ref<System::Object>& boxedMaxRange)
{
    if (m_GenericLeaderboard.Get())
        m_GenericLeaderboard->SetMaxRange(System::Unbox<uint32_t>(boxedMaxRange));
}

void GcLeaderboard::SetTitle(const Ref<String>& title)
{
    if (m_GenericLeaderboard.Get())
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(const Ref<String>& id, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope)
{
    ZORVO_ICALL(void(GcLeaderboard*, const Ref<String>&, int32_t, int32_t, int32_t, int32_t),
                GC_LEADERBOARD "Internal_LoadScores")(this, id, from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(const Ref<String>& id, int32_t timeScope, const Ref<TextArray>& userIDs)
{
    ZORVO_ICALL(void(GcLeaderboard*, const Ref<String>&, int32_t, const Ref<TextArray>&),
                GC_LEADERBOARD "Internal_LoadScoresWithUsers")(this, id, timeScope, userIDs);
}

bool GcLeaderboard::Loading() { return ZORVO_ICALL(bool(GcLeaderboard*), GC_LEADERBOARD "Loading")(this); }

void GcLeaderboard::Dispose() { ZORVO_ICALL(void(GcLeaderboard*), GC_LEADERBOARD "Dispose")(this); }

// ---- GameCenterPlatform ---------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(GameCenterPlatform, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
{
    ZORVO_CTOR()
    ZORVO_METHOD(AuthenticateCallbackWrapper)
    ZORVO_METHOD(ClearFriends)
    ZORVO_METHOD(SetFriends)
    ZORVO_METHOD(SetFriendImage)
    ZORVO_METHOD(TriggerFriendsCallbackWrapper)
    ZORVO_METHOD(ClearUsers)
    ZORVO_METHOD(SetUser)
    ZORVO_METHOD(SetUserImage)
    ZORVO_METHOD(TriggerUsersCallbackWrapper)
    ZORVO_METHOD(ClearAchievementDescriptions)
    ZORVO_METHOD(SetAchievementDescription)
    ZORVO_METHOD(SetAchievementDescriptionImage)
    ZORVO_METHOD(TriggerAchievementDescriptionCallback)
    ZORVO_METHOD(AchievementCallbackWrapper)
    ZORVO_METHOD(ProgressCallbackWrapper)
    ZORVO_METHOD(ScoreCallbackWrapper)
    ZORVO_METHOD(ScoreLoaderCallbackWrapper)
    ZORVO_METHOD(LeaderboardCallbackWrapper)
    ZORVO_METHOD(TriggerResetAchievementCallback)
}

GameCenterPlatform::Statics& GameCenterPlatform::GetStatics()
{
    // The class's static constructor.
    if (!gStatics)
    {
        gStatics = new Statics();
        gStatics->adCache = Array<Ref<AchievementDescription>>::New(0);
        gStatics->friends = Array<Ref<UserProfile>>::New(0);
        gStatics->users = Array<Ref<UserProfile>>::New(0);
        gStatics->leaderboards = System::List<Ref<GcLeaderboard>>::New();
    }
    return *gStatics;
}

void GameCenterPlatform::ResetStaticsForTests()
{
    delete gStatics;
    gStatics = nullptr;
}

bool GameCenterPlatform::CheckAuthenticated()
{
    if (GetLocalUser()->get_authenticated())
        return true;
    ScriptLog("Not authenticated to Game Center");
    return false;
}

void GameCenterPlatform::Authenticate(const Ref<LocalUser>&, const Ref<BoolCallback>& callback)
{
    GetStatics().authenticateCallback = callback;
    ZORVO_ICALL(void(), GC_PLATFORM "Internal_Authenticate")();
}

void GameCenterPlatform::LoadFriends(const Ref<LocalUser>&, const Ref<BoolCallback>& callback)
{
    GetStatics().friendsCallback = callback;
    ZORVO_ICALL(void(), GC_PLATFORM "Internal_LoadFriends")();
}

void GameCenterPlatform::LoadUsers(const Ref<TextArray>& userIDs, const Ref<ArrayCallback<UserProfile>>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(Array<Ref<UserProfile>>::New(0));
        return;
    }
    GetStatics().usersCallback = callback;
    ZORVO_ICALL(void(const Ref<TextArray>&), GC_PLATFORM "Internal_LoadUsers")(userIDs);
}

void GameCenterPlatform::ReportProgress(const Ref<String>& id, double progress, const Ref<BoolCallback>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(false);
        return;
    }
    GetStatics().progressCallback = callback;
    ZORVO_ICALL(void(const Ref<String>&, double), GC_PLATFORM "Internal_ReportProgress")(id, progress);
}

void GameCenterPlatform::LoadAchievementDescriptions(const Ref<ArrayCallback<AchievementDescription>>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(Array<Ref<AchievementDescription>>::New(0));
        return;
    }
    GetStatics().achievementDescriptionLoaderCallback = callback;
    ZORVO_ICALL(void(), GC_PLATFORM "Internal_LoadAchievementDescriptions")();
}

void GameCenterPlatform::LoadAchievements(const Ref<ArrayCallback<Achievement>>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(Array<Ref<Achievement>>::New(0));
        return;
    }
    GetStatics().achievementLoaderCallback = callback;
    ZORVO_ICALL(void(), GC_PLATFORM "Internal_LoadAchievements")();
}

void GameCenterPlatform::ReportScore(int64_t score, const Ref<String>& board, const Ref<BoolCallback>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(false);
        return;
    }
    GetStatics().scoreCallback = callback;
    ZORVO_ICALL(void(int64_t, const Ref<String>&), GC_PLATFORM "Internal_ReportScore")(score, board);
}

void GameCenterPlatform::LoadScores(const Ref<String>& category, const Ref<ArrayCallback<Score>>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(Array<Ref<Score>>::New(0));
        return;
    }
    GetStatics().scoreLoaderCallback = callback;
    ZORVO_ICALL(void(const Ref<String>&), GC_PLATFORM "Internal_LoadScores")(category);
}

void GameCenterPlatform::LoadScores(const Ref<System::Object>& board, const Ref<BoolCallback>& callback)
{
    if (!CheckAuthenticated())
    {
        callback->Invoke(false);
        return;
    }
    GetStatics().leaderboardCallback = callback;
    Ref<Leaderboard> leaderboard = System::Cast<Leaderboard>(board);
    Ref<GcLeaderboard> request = System::New<GcLeaderboard>(leaderboard);
    GetStatics().leaderboards->Add(request);
    Ref<TextArray> filter = leaderboard->GetUserFilter();
    if (filter.Get() && filter->m_Length > 0)
        request->Internal_LoadScoresWithUsers(leaderboard->get_id(), static_cast<int32_t>(leaderboard->get_timeScope()), filter);
    else
        request->Internal_LoadScores(leaderboard->get_id(), leaderboard->get_range().from, leaderboard->get_range().count,
                                     static_cast<int32_t>(leaderboard->get_userScope()),
                                     static_cast<int32_t>(leaderboard->get_timeScope()));
}

bool GameCenterPlatform::IsLeaderboardLoading(const Ref<System::Object>& board)
{
    if (!CheckAuthenticated())
        return false;
    Ref<Leaderboard> leaderboard = System::Cast<Leaderboard>(board);
    auto& list = GetStatics().leaderboards;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if ((*list)[i]->Contains(leaderboard))
            return (*list)[i]->Loading();
    }
    return false;
}

void GameCenterPlatform::ShowAchievementsUI() { ZORVO_ICALL(void(), GC_PLATFORM "Internal_ShowAchievementsUI")(); }

void GameCenterPlatform::ShowLeaderboardUI() { ZORVO_ICALL(void(), GC_PLATFORM "Internal_ShowLeaderboardUI")(); }

void GameCenterPlatform::ShowLeaderboardUI(const Ref<String>& leaderboardID, TimeScope timeScope)
{
    ZORVO_ICALL(void(const Ref<String>&, int32_t), GC_PLATFORM "Internal_ShowSpecificLeaderboardUI")(
        leaderboardID, static_cast<int32_t>(timeScope));
}

void GameCenterPlatform::ResetAllAchievements(const Ref<BoolCallback>& callback)
{
    GetStatics().resetAchievements = callback;
    ZORVO_ICALL(void(), GC_PLATFORM "Internal_ResetAllAchievements")();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    ZORVO_ICALL(void(bool), GC_PLATFORM "Internal_ShowDefaultAchievementBanner")(value);
}

Ref<Leaderboard> GameCenterPlatform::CreateLeaderboard() { return System::New<Leaderboard>(); }

Ref<Achievement> GameCenterPlatform::CreateAchievement() { return System::New<Achievement>(); }

Ref<LocalUser> GameCenterPlatform::GetLocalUser()
{
    Statics& s = GetStatics();
    if (!s.localUser.Get())
        s.localUser = System::New<LocalUser>();
    if (ZORVO_ICALL(bool(), GC_PLATFORM "Internal_Authenticated")() && s.localUser->get_id() == String::New(kDefaultUserID))
        RefreshLocalUser();
    return s.localUser;
}

void GameCenterPlatform::RefreshLocalUser()
{
    Ref<LocalUser> user = GetStatics().localUser;
    user->SetAuthenticated(ZORVO_ICALL(bool(), GC_PLATFORM "Internal_Authenticated")());
    user->SetUserName(ZORVO_ICALL(Ref<String>(), GC_PLATFORM "Internal_UserName")());
    user->SetUserID(ZORVO_ICALL(Ref<String>(), GC_PLATFORM "Internal_UserID")());
    user->SetUnderage(ZORVO_ICALL(bool(), GC_PLATFORM "Internal_Underage")());
    user->SetImage(ZORVO_ICALL(Ref<System::Object>(), GC_PLATFORM "Internal_UserImage")());
}

// ---- Results from the native side -----------------------------------------------------------------

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    Statics& s = GetStatics();
    if (!s.authenticateCallback.Get())
        return;
    if (!s.localUser.Get())
        s.localUser = System::New<LocalUser>();
    RefreshLocalUser();
    s.authenticateCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearFriends(int32_t size) { ResizeProfileArray(GetStatics().friends, size); }

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index) { data.AddToArray(GetStatics().friends, index); }

void GameCenterPlatform::SetFriendImage(const Ref<System::Object>& texture, int32_t index)
{
    SetProfileImage(GetStatics().friends, texture, index);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    Statics& s = GetStatics();
    if (s.friends.Get())
        s.localUser->SetFriends(s.friends); // a local user never made raises NullReferenceException
    if (s.friendsCallback.Get())
        s.friendsCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size) { ResizeProfileArray(GetStatics().users, size); }

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index) { data.AddToArray(GetStatics().users, index); }

void GameCenterPlatform::SetUserImage(const Ref<System::Object>& texture, int32_t index)
{
    SetProfileImage(GetStatics().users, texture, index);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    Statics& s = GetStatics();
    if (s.usersCallback.Get())
        s.usersCallback->Invoke(s.users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    Statics& s = GetStatics();
    if (!s.adCache.Get() || s.adCache->m_Length != size)
        s.adCache = Array<Ref<AchievementDescription>>::New(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    (*GetStatics().adCache)[index] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(const Ref<System::Object>& texture, int32_t index)
{
    Statics& s = GetStatics();
    if (index < 0 || index >= s.adCache->m_Length)
    {
        ScriptLog("Achievement description array index out of range");
        return;
    }
    (*s.adCache)[index]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    Statics& s = GetStatics();
    if (!s.achievementDescriptionLoaderCallback.Get() || !s.adCache.Get())
        return;
    if (s.adCache->m_Length == 0)
        ScriptLog("No achievement descriptions returned");
    s.achievementDescriptionLoaderCallback->Invoke(s.adCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(const Ref<Array<GcAchievementData>>& result)
{
    Statics& s = GetStatics();
    if (!s.achievementLoaderCallback.Get())
        return;
    if (result->m_Length == 0)
        ScriptLog("No achievements returned");
    auto converted = Array<Ref<Achievement>>::New(result->m_Length);
    for (int32_t i = 0; i < result->m_Length; ++i)
        (*converted)[i] = (*result)[i].ToAchievement();
    s.achievementLoaderCallback->Invoke(converted);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (GetStatics().progressCallback.Get())
        GetStatics().progressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (GetStatics().scoreCallback.Get())
        GetStatics().scoreCallback->Invoke(success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(const Ref<Array<GcScoreData>>& result)
{
    Statics& s = GetStatics();
    if (!s.scoreLoaderCallback.Get())
        return;
    auto converted = Array<Ref<Score>>::New(result->m_Length);
    for (int32_t i = 0; i < result->m_Length; ++i)
        (*converted)[i] = (*result)[i].ToScore();
    s.scoreLoaderCallback->Invoke(converted);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (GetStatics().leaderboardCallback.Get())
        GetStatics().leaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (GetStatics().resetAchievements.Get())
        GetStatics().resetAchievements->Invoke(result);
}

} // namespace ZorvoEngine::SocialPlatforms
