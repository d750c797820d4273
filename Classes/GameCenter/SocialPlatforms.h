#pragma once
// The social objects handed to Game Center script callbacks, and the fixed-layout records in which
// the native glue delivers its results (written by native code, read by the conversions below).

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstddef>
#include <cstdint>

namespace ZorvoEngine::SocialPlatforms
{
using System::Ref;

enum class ProfileState : int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3 };
enum class PlayerScope : int32_t { Global = 0, FriendsOnly = 1 };
enum class TimeScope : int32_t { Today = 0, Week = 1, AllTime = 2 };

const char* ProfileStateName(ProfileState s);
const char* PlayerScopeName(PlayerScope s);
const char* TimeScopeName(TimeScope s);

// Makes the engine texture behind a profile or achievement image (width, height, format code,
// mipmaps, linear) and hands out its script object. Installed by the texture bindings; while none
// is installed, images stay null.
// With PNG bytes, the texture is filled by loading them.
typedef Ref<System::Object> (*SocialTextureFactory)(int32_t width, int32_t height, int32_t format, bool mipmaps,
                                                    bool linear, const uint8_t* png, size_t pngSize);
void SetSocialTextureFactory(SocialTextureFactory factory);
Ref<System::Object> CreateSocialTexture(int32_t width, int32_t height, int32_t format, bool mipmaps, bool linear,
                                        const uint8_t* png = nullptr, size_t pngSize = 0);

// The texts the objects use when nothing better is known. The local user's id is compared with
// kDefaultUserID to decide whether it still needs refreshing.
extern const char* const kDefaultUserName;
extern const char* const kDefaultUserID;
extern const char* const kDefaultAchievementID;
extern const char* const kDefaultLeaderboardID;

struct Range
{
    int32_t from = 0;
    int32_t count = 0;
    Range() = default;
    Range(int32_t f, int32_t c) : from(f), count(c) {}
};

class UserProfile : public System::Object
{
    ZORVO_CLASS(UserProfile, System::Object)
    void Ctor();
    void Ctor(const Ref<System::String>& name, const Ref<System::String>& id, bool friend_, ProfileState state,
              const Ref<System::Object>& image);
    Ref<System::String> ToString() override;

    Ref<System::String> get_userName() const { return m_UserName; }
    Ref<System::String> get_id() const { return m_ID; }
    bool get_isFriend() const { return m_IsFriend; }
    ProfileState get_state() const { return m_State; }
    Ref<System::Object> get_image() const { return m_Image; }
    void SetUserName(const Ref<System::String>& v) { m_UserName = v; }
    void SetUserID(const Ref<System::String>& v) { m_ID = v; }
    void SetImage(const Ref<System::Object>& v) { m_Image = v; }

    Ref<System::String> m_UserName;
    Ref<System::String> m_ID;
    bool m_IsFriend;
    ProfileState m_State;
    Ref<System::Object> m_Image;
};

class LocalUser : public UserProfile
{
    ZORVO_CLASS(LocalUser, UserProfile)
    void Ctor();

    Ref<System::Array<Ref<UserProfile>>> get_friends() const { return m_Friends; }
    bool get_authenticated() const { return m_Authenticated; }
    bool get_underage() const { return m_Underage; }
    void SetFriends(const Ref<System::Array<Ref<UserProfile>>>& v) { m_Friends = v; }
    void SetAuthenticated(bool v) { m_Authenticated = v; }
    void SetUnderage(bool v) { m_Underage = v; }

    Ref<System::Array<Ref<UserProfile>>> m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class Achievement : public System::Object
{
    ZORVO_CLASS(Achievement, System::Object)
    void Ctor();
    void Ctor(const Ref<System::String>& id, double percent);
    void Ctor(const Ref<System::String>& id, double percent, bool completed, bool hidden, System::DateTime lastReported);
    Ref<System::String> ToString() override;

    bool get_completed() const { return m_Completed; }
    bool get_hidden() const { return m_Hidden; }
    System::DateTime get_lastReportedDate() const { return m_LastReportedDate; }
    Ref<System::String> get_id() const { return m_ID; }
    double get_percentCompleted() const { return m_PercentCompleted; }
    void set_id(const Ref<System::String>& v) { m_ID = v; }
    void set_percentCompleted(double v) { m_PercentCompleted = v; }

    bool m_Completed;
    bool m_Hidden;
    System::DateTime m_LastReportedDate;
    Ref<System::String> m_ID;
    double m_PercentCompleted;
};

class AchievementDescription : public System::Object
{
    ZORVO_CLASS(AchievementDescription, System::Object)
    void Ctor(const Ref<System::String>& id, const Ref<System::String>& title, const Ref<System::Object>& image,
              const Ref<System::String>& achievedDescription, const Ref<System::String>& unachievedDescription,
              bool hidden, int32_t points);
    Ref<System::String> ToString() override;

    Ref<System::String> get_title() const { return m_Title; }
    Ref<System::Object> get_image() const { return m_Image; }
    Ref<System::String> get_achievedDescription() const { return m_AchievedDescription; }
    Ref<System::String> get_unachievedDescription() const { return m_UnachievedDescription; }
    bool get_hidden() const { return m_Hidden; }
    int32_t get_points() const { return m_Points; }
    Ref<System::String> get_id() const { return m_ID; }
    void set_id(const Ref<System::String>& v) { m_ID = v; }
    void SetImage(const Ref<System::Object>& v) { m_Image = v; }

    Ref<System::String> m_Title;
    Ref<System::Object> m_Image;
    Ref<System::String> m_AchievedDescription;
    Ref<System::String> m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    Ref<System::String> m_ID;
};

class Score : public System::Object
{
    ZORVO_CLASS(Score, System::Object)
    void Ctor(const Ref<System::String>& leaderboardID, int64_t value);
    void Ctor(const Ref<System::String>& leaderboardID, int64_t value, const Ref<System::String>& userID,
              System::DateTime date, const Ref<System::String>& formattedValue, int32_t rank);
    Ref<System::String> ToString() override;

    System::DateTime get_date() const { return m_Date; }
    Ref<System::String> get_formattedValue() const { return m_FormattedValue; }
    Ref<System::String> get_userID() const { return m_UserID; }
    int32_t get_rank() const { return m_Rank; }
    Ref<System::String> get_leaderboardID() const { return m_LeaderboardID; }
    int64_t get_value() const { return m_Value; }
    void set_leaderboardID(const Ref<System::String>& v) { m_LeaderboardID = v; }
    void set_value(int64_t v) { m_Value = v; }

    System::DateTime m_Date;
    Ref<System::String> m_FormattedValue;
    Ref<System::String> m_UserID;
    int32_t m_Rank;
    Ref<System::String> m_LeaderboardID;
    int64_t m_Value;
};

class Leaderboard : public System::Object
{
    ZORVO_CLASS(Leaderboard, System::Object)
    void Ctor();
    Ref<System::String> ToString() override;

    bool get_loading() const { return m_Loading; }
    Ref<Score> get_localUserScore() const { return m_LocalUserScore; }
    uint32_t get_maxRange() const { return m_MaxRange; }
    Ref<System::Array<Ref<Score>>> get_scores() const { return m_Scores; }
    Ref<System::String> get_title() const { return m_Title; }
    Ref<System::Array<Ref<System::String>>> GetUserFilter() const { return m_UserIDs; }
    Ref<System::String> get_id() const { return m_ID; }
    PlayerScope get_userScope() const { return m_UserScope; }
    Range get_range() const { return m_Range; }
    TimeScope get_timeScope() const { return m_TimeScope; }
    void set_id(const Ref<System::String>& v) { m_ID = v; }
    void set_userScope(PlayerScope v) { m_UserScope = v; }
    void set_range(Range v) { m_Range = v; }
    void set_timeScope(TimeScope v) { m_TimeScope = v; }
    void SetUserFilter(const Ref<System::Array<Ref<System::String>>>& v) { m_UserIDs = v; }
    void SetLocalUserScore(const Ref<Score>& v) { m_LocalUserScore = v; }
    void SetMaxRange(uint32_t v) { m_MaxRange = v; }
    void SetScores(const Ref<System::Array<Ref<Score>>>& v) { m_Scores = v; }
    void SetTitle(const Ref<System::String>& v) { m_Title = v; }

    bool m_Loading;
    Ref<Score> m_LocalUserScore;
    uint32_t m_MaxRange;
    Ref<System::Array<Ref<Score>>> m_Scores;
    Ref<System::String> m_Title;
    Ref<System::Array<Ref<System::String>>> m_UserIDs;
    Ref<System::String> m_ID;
    PlayerScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;
};

// ---- Records written by the native glue -----------------------------------------------------------

struct GcUserProfileData
{
    ZORVO_VALUE_TYPE(GcUserProfileData)
    Ref<System::String> userName;
    Ref<System::String> userID;
    int32_t isFriend;
    Ref<System::Object> image;

    Ref<UserProfile> ToUserProfile() const;
    // Stores the converted profile at array[index]; an index outside the array is logged and
    // changes nothing.
    void AddToArray(const Ref<System::Array<Ref<UserProfile>>>& array, int32_t index) const;
};

struct GcAchievementDescriptionData
{
    ZORVO_VALUE_TYPE(GcAchievementDescriptionData)
    Ref<System::String> identifier;
    Ref<System::String> title;
    Ref<System::Object> image;
    Ref<System::String> achievedDescription;
    Ref<System::String> unachievedDescription;
    int32_t hidden;
    int32_t points;

    Ref<AchievementDescription> ToAchievementDescription() const;
};

struct GcAchievementData
{
    ZORVO_VALUE_TYPE(GcAchievementData)
    Ref<System::String> identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;

    Ref<Achievement> ToAchievement() const;
};

struct GcScoreData
{
    ZORVO_VALUE_TYPE(GcScoreData)
    Ref<System::String> category;
    uint32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    Ref<System::String> formattedValue;
    Ref<System::String> playerID;
    int32_t rank;

    // Native writers split the value with these.
    void SetValue(int64_t value)
    {
        valueLow = static_cast<uint32_t>(value);
        valueHigh = static_cast<int32_t>(value >> 32);
    }
    int64_t GetValue() const { return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(valueHigh)) << 32) | valueLow); }
    Ref<Score> ToScore() const;
};

// Whole seconds since 1970-01-01 00:00:00, without time-zone conversion.
System::DateTime DateFromRecordSeconds(int32_t seconds);

} // namespace ZorvoEngine::SocialPlatforms
