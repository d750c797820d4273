#include "Classes/GameCenter/SocialPlatforms.h"

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace ZorvoEngine::SocialPlatforms
{
using System::String;

const char* const kDefaultUserName = "Uninitialized";
const char* const kDefaultUserID = "0";
const char* const kDefaultAchievementID = "unknown";
const char* const kDefaultLeaderboardID = "unknown";

namespace
{
SocialTextureFactory gTextureFactory = nullptr;
const char16_t* const kSeparator = u" - ";

Ref<String> Text(const char* s) { return String::New(s); }

Ref<String> Join(std::initializer_list<System::FormatArg> parts)
{
    std::u16string out;
    for (const System::FormatArg& p : parts)
    {
        Ref<String> s = System::ToStringOf(p);
        if (s.Get())
            out.append(s->View());
    }
    return String::New(std::u16string_view(out));
}

Ref<String> Sep() { return String::New(std::u16string_view(kSeparator)); }
} // namespace

const char* ProfileStateName(ProfileState s)
{
    switch (s)
    {
        case ProfileState::Online: return "Online";
        case ProfileState::OnlineAndAway: return "OnlineAndAway";
        case ProfileState::OnlineAndBusy: return "OnlineAndBusy";
        case ProfileState::Offline: return "Offline";
    }
    return "Unknown";
}

const char* PlayerScopeName(PlayerScope s)
{
    return s == PlayerScope::Global ? "Global" : s == PlayerScope::FriendsOnly ? "FriendsOnly" : "Unknown";
}

const char* TimeScopeName(TimeScope s)
{
    switch (s)
    {
        case TimeScope::Today: return "Today";
        case TimeScope::Week: return "Week";
        case TimeScope::AllTime: return "AllTime";
    }
    return "Unknown";
}

void SetSocialTextureFactory(SocialTextureFactory factory) { gTextureFactory = factory; }

Ref<System::Object> CreateSocialTexture(int32_t width, int32_t height, int32_t format, bool mipmaps, bool linear,
                                        const uint8_t* png, size_t pngSize)
{
    return gTextureFactory ? gTextureFactory(width, height, format, mipmaps, linear, png, pngSize) : Ref<System::Object>();
}

System::DateTime DateFromRecordSeconds(int32_t seconds)
{
    return System::DateTime::New(1970, 1, 1, 0, 0, 0, 0).AddSeconds(static_cast<double>(seconds));
}

// ---- UserProfile / LocalUser ----------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(UserProfile, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl", "UserProfile") { ZORVO_CTOR() }

void UserProfile::Ctor()
{
    Ctor(Text(kDefaultUserName), Text(kDefaultUserID), false, ProfileState::Offline, CreateSocialTexture(32, 32, 5, true, false));
}

void UserProfile::Ctor(const Ref<String>& name, const Ref<String>& id, bool friend_, ProfileState state,
                       const Ref<System::Object>& image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friend_;
    m_State = state;
    m_Image = image;
}

Ref<String> UserProfile::ToString()
{
    return Join({m_ID, Sep(), m_UserName, Sep(), m_IsFriend, Sep(), Text(ProfileStateName(m_State))});
}

ZORVO_DEFINE_CLASS_IN(LocalUser, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl", "LocalUser") { ZORVO_CTOR() }

void LocalUser::Ctor()
{
    UserProfile::Ctor();
    m_Friends = System::Array<Ref<UserProfile>>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

// ---- Achievement ----------------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(Achievement, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl", "Achievement") { ZORVO_CTOR() }

void Achievement::Ctor() { Ctor(Text(kDefaultAchievementID), 0.0); }

void Achievement::Ctor(const Ref<String>& id, double percent)
{
    Ctor(id, percent, false, false, System::DateTime::FromTicks(System::DateTime::MinTicks));
}

void Achievement::Ctor(const Ref<String>& id, double percent, bool completed, bool hidden, System::DateTime lastReported)
{
    m_ID = id;
    m_PercentCompleted = percent;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReported;
}

Ref<String> Achievement::ToString()
{
    return Join({m_ID, Sep(), m_PercentCompleted, Sep(), m_Completed, Sep(), m_Hidden, Sep(),
                 m_LastReportedDate.ToString()});
}

// ---- AchievementDescription -----------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(AchievementDescription, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl",
                      "AchievementDescription") {}

void AchievementDescription::Ctor(const Ref<String>& id, const Ref<String>& title, const Ref<System::Object>& image,
                                  const Ref<String>& achievedDescription, const Ref<String>& unachievedDescription,
                                  bool hidden, int32_t points)
{
    m_ID = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

Ref<String> AchievementDescription::ToString()
{
    return Join({m_ID, Sep(), m_Title, Sep(), m_AchievedDescription, Sep(), m_UnachievedDescription, Sep(), m_Points,
                 Sep(), m_Hidden});
}

// ---- Score ----------------------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(Score, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl", "Score") {}

void Score::Ctor(const Ref<String>& leaderboardID, int64_t value)
{
    Ctor(leaderboardID, value, Text(kDefaultUserID), System::DateTime::get_Now(), String::Empty(), -1);
}

void Score::Ctor(const Ref<String>& leaderboardID, int64_t value, const Ref<String>& userID, System::DateTime date,
                 const Ref<String>& formattedValue, int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

Ref<String> Score::ToString()
{
    return Join({Text("Rank: '"), m_Rank, Text("' Value: '"), m_Value, Text("' Category: '"), m_LeaderboardID,
                 Text("' PlayerID: '"), m_UserID, Text("' Date: '"), m_Date.ToString()});
}

// ---- Leaderboard ----------------------------------------------------------------------------------

ZORVO_DEFINE_CLASS_IN(Leaderboard, "ZorvoEngine.dll", "ZorvoEngine.SocialPlatforms.Impl", "Leaderboard") { ZORVO_CTOR() }

void Leaderboard::Ctor()
{
    m_ID = Text(kDefaultLeaderboardID);
    m_Range = Range(1, 10);
    m_UserScope = PlayerScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = System::New<Score>(Text(kDefaultLeaderboardID), int64_t(0));
    m_MaxRange = 0;
    m_Scores = System::Array<Ref<Score>>::New(0);
    m_Title = Text(kDefaultLeaderboardID);
    m_UserIDs = System::Array<Ref<String>>::New(0);
}

Ref<String> Leaderboard::ToString()
{
    int32_t scores = m_Scores.Get() ? m_Scores->m_Length : 0;
    int32_t filter = m_UserIDs.Get() ? m_UserIDs->m_Length : 0;
    return Join({Text("ID: '"), m_ID, Text("' Title: '"), m_Title, Text("' Loading: '"), m_Loading,
                 Text("' Range: ["), m_Range.from, Text(","), m_Range.count, Text("] MaxRange: '"), m_MaxRange,
                 Text("' Scores: '"), scores, Text("' UserScope: '"), Text(PlayerScopeName(m_UserScope)),
                 Text("' TimeScope: '"), Text(TimeScopeName(m_TimeScope)), Text("' UserFilter: '"), filter,
                 Text("'")});
}

// ---- Record conversions ---------------------------------------------------------------------------

#define ZORVO_SOCIAL_IMPL "ZorvoEngine.SocialPlatforms.GameCenter"
ZORVO_DEFINE_VALUE_TYPE_IN(GcUserProfileData, "ZorvoEngine.dll", ZORVO_SOCIAL_IMPL, "GcUserProfileData") {}
ZORVO_DEFINE_VALUE_TYPE_IN(GcAchievementDescriptionData, "ZorvoEngine.dll", ZORVO_SOCIAL_IMPL, "GcAchievementDescriptionData") {}
ZORVO_DEFINE_VALUE_TYPE_IN(GcAchievementData, "ZorvoEngine.dll", ZORVO_SOCIAL_IMPL, "GcAchievementData") {}
ZORVO_DEFINE_VALUE_TYPE_IN(GcScoreData, "ZorvoEngine.dll", ZORVO_SOCIAL_IMPL, "GcScoreData") {}

Ref<UserProfile> GcUserProfileData::ToUserProfile() const
{
    return System::New<UserProfile>(userName, userID, isFriend == 1, ProfileState::Offline, image);
}

void GcUserProfileData::AddToArray(const Ref<System::Array<Ref<UserProfile>>>& array, int32_t index) const
{
    if (index < 0 || index >= array->m_Length)
    {
        Debug::Log(Text("Failed to add user profile: index out of range"));
        return;
    }
    (*array)[index] = ToUserProfile();
}

Ref<AchievementDescription> GcAchievementDescriptionData::ToAchievementDescription() const
{
    return System::New<AchievementDescription>(identifier, title, image, achievedDescription, unachievedDescription,
                                               hidden != 0, points);
}

Ref<Achievement> GcAchievementData::ToAchievement() const
{
    return System::New<Achievement>(identifier, percentCompleted, completed != 0, hidden != 0,
                                    DateFromRecordSeconds(lastReportedDate));
}

Ref<Score> GcScoreData::ToScore() const
{
    return System::New<Score>(category, GetValue(), playerID, DateFromRecordSeconds(date), formattedValue, rank);
}

} // namespace ZorvoEngine::SocialPlatforms
