#pragma once
// Game Center for script code: authentication and the local player, friends and other players,
// achievements, scores, leaderboards and the built-in screens. Requests go to the native side by
// internal call; results come back by name through the scripting bridge, into the callback
// methods below, which convert the native records and call the caller's stored callbacks.

#include "Classes/GameCenter/SocialPlatforms.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/List.h"

namespace ZorvoEngine::SocialPlatforms
{
using BoolCallback = System::Action<bool>;
template<class T>
using ArrayCallback = System::Action<Ref<System::Array<Ref<T>>>>;

// One leaderboard query in flight: its native request and the leaderboard it fills.
class GcLeaderboard : public System::Object
{
    ZORVO_CLASS(GcLeaderboard, System::Object)
    void Ctor(const Ref<Leaderboard>& board);
    ~GcLeaderboard() override; // the finaliser: Dispose

    bool Contains(const Ref<Leaderboard>& board) const { return m_GenericLeaderboard.Get() == board.Get(); }
    void SetScores(const Ref<System::Array<GcScoreData>>& scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(const Ref<System::Object>& boxedMaxRange);
    void SetTitle(const Ref<System::String>& title);

    void Internal_LoadScores(const Ref<System::String>& id, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(const Ref<System::String>& id, int32_t timeScope,
                                      const Ref<System::Array<Ref<System::String>>>& userIDs);
    bool Loading();
    void Dispose();

    void* m_InternalLeaderboard;
    Ref<Leaderboard> m_GenericLeaderboard;
};

class GameCenterPlatform : public System::Object
{
    ZORVO_CLASS(GameCenterPlatform, System::Object)
    void Ctor() {}

    // ---- Script operations ----
    static void Authenticate(const Ref<LocalUser>& user, const Ref<BoolCallback>& callback);
    static void LoadFriends(const Ref<LocalUser>& user, const Ref<BoolCallback>& callback);
    static void LoadUsers(const Ref<System::Array<Ref<System::String>>>& userIDs, const Ref<ArrayCallback<UserProfile>>& callback);
    static void ReportProgress(const Ref<System::String>& id, double progress, const Ref<BoolCallback>& callback);
    static void LoadAchievementDescriptions(const Ref<ArrayCallback<AchievementDescription>>& callback);
    static void LoadAchievements(const Ref<ArrayCallback<Achievement>>& callback);
    static void ReportScore(int64_t score, const Ref<System::String>& board, const Ref<BoolCallback>& callback);
    static void LoadScores(const Ref<System::String>& category, const Ref<ArrayCallback<Score>>& callback);
    // The leaderboard argument is of the script-facing leaderboard interface; anything but a
    // Leaderboard raises InvalidCastException.
    static void LoadScores(const Ref<System::Object>& board, const Ref<BoolCallback>& callback);
    static bool IsLeaderboardLoading(const Ref<System::Object>& board);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
    static void ShowLeaderboardUI(const Ref<System::String>& leaderboardID, TimeScope timeScope);
    static void ResetAllAchievements(const Ref<BoolCallback>& callback);
    static void ShowDefaultAchievementBanner(bool value);
    static Ref<Leaderboard> CreateLeaderboard();
    static Ref<Achievement> CreateAchievement();
    static Ref<LocalUser> GetLocalUser();

    // ---- Called by the native side, by name ----
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetFriendImage(const Ref<System::Object>& texture, int32_t index);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t index);
    static void SetUserImage(const Ref<System::Object>& texture, int32_t index);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(const Ref<System::Object>& texture, int32_t index);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(const Ref<System::Array<GcAchievementData>>& result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(const Ref<System::Array<GcScoreData>>& result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The static state, for tests.
    struct Statics
    {
        Ref<BoolCallback> authenticateCallback;
        Ref<BoolCallback> friendsCallback;
        Ref<ArrayCallback<AchievementDescription>> achievementDescriptionLoaderCallback;
        Ref<ArrayCallback<Achievement>> achievementLoaderCallback;
        Ref<BoolCallback> progressCallback;
        Ref<BoolCallback> scoreCallback;
        Ref<ArrayCallback<Score>> scoreLoaderCallback;
        Ref<BoolCallback> leaderboardCallback;
        Ref<ArrayCallback<UserProfile>> usersCallback;
        Ref<System::Array<Ref<AchievementDescription>>> adCache;
        Ref<System::Array<Ref<UserProfile>>> friends;
        Ref<System::Array<Ref<UserProfile>>> users;
        Ref<BoolCallback> resetAchievements;
        Ref<LocalUser> localUser;
        Ref<System::List<Ref<GcLeaderboard>>> leaderboards;
    };
    static Statics& GetStatics();
    static void ResetStaticsForTests();

private:
    static bool CheckAuthenticated();
    static void RefreshLocalUser();
};

} // namespace ZorvoEngine::SocialPlatforms
