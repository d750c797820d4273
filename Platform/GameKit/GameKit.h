#pragma once
// The Game Center services the shell drives: the local player's authentication and photo, friends and
// other players, achievements and their descriptions, scores and leaderboard queries, and the two
// built-in screens. There is no Game Center on this platform, so no provider is installed by
// default and the shell behaves as on a device without it; a provider installed before the first use
// serves every request. Completion handlers may run on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gamekit
{
struct Error
{
    std::string localizedDescription;
};

struct Image
{
    double width = 0; // points
    double height = 0;
    std::vector<uint8_t> png;
};

// Absent texts (no alias, no player id) are std::nullopt.
struct Player
{
    std::optional<std::string> alias;
    std::optional<std::string> playerID;
    bool isFriend = false;
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0;
    bool completed = false;
    bool hidden = false;
    double lastReportedDate = 0; // seconds since 1970-01-01
    bool showsCompletionBanner = false;
    std::string DateDescription() const;
};

struct Score
{
    std::string category;
    int64_t value = 0;
    double date = 0; // seconds since 1970-01-01
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
    std::string DateDescription() const;
};

struct LeaderboardRange
{
    int32_t location = 1;
    int32_t length = 25;
};

using ErrorHandler = std::function<void(const Error* error)>;
using ImageHandler = std::function<void(const Image* image, const Error* error)>;

// One leaderboard query; the provider fills the results when it completes.
class LeaderboardRequest
{
public:
    virtual ~LeaderboardRequest() = default;
    std::string category;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    LeaderboardRange range;
    std::vector<std::string> playerIDs; // set by a request made for given players
    virtual bool isLoading() const = 0;
    virtual void loadScores(std::function<void(const std::vector<Score>* scores, const Error* error)> completion) = 0;
    virtual std::optional<Score> localPlayerScore() const = 0;
    virtual uint32_t maxRange() const = 0;
    virtual std::string title() const = 0;
};

class ViewController
{
public:
    virtual ~ViewController() = default;
    std::function<void()> didFinish; // the screen's delegate
};

class LeaderboardViewController : public ViewController
{
public:
    std::optional<std::string> category;
    std::optional<int32_t> timeScope; // unset: the screen's own default
};

class LocalPlayer
{
public:
    virtual ~LocalPlayer() = default;
    virtual bool isAuthenticated() const = 0;
    virtual std::optional<std::string> alias() const = 0;
    virtual std::optional<std::string> playerID() const = 0;
    virtual bool isUnderage() const = 0;
    // The newer form keeps the handler and may call it again later; the older one answers once.
    virtual bool respondsToSetAuthenticateHandler() const = 0;
    virtual void setAuthenticateHandler(std::function<void(ViewController* viewController, const Error* error)> handler) = 0;
    virtual void authenticate(ErrorHandler completion) = 0;
    virtual void loadPhoto(int size, ImageHandler completion) = 0;
    virtual void loadFriends(std::function<void(const std::vector<std::string>* identifiers, const Error* error)> completion) = 0;
};

class Provider
{
public:
    virtual ~Provider() = default;
    virtual LocalPlayer& localPlayer() = 0;
    virtual void loadPlayers(const std::vector<std::string>& identifiers,
                             std::function<void(const std::vector<Player>* players, const Error* error)> completion) = 0;
    virtual void loadPlayerPhoto(const Player& player, int size, ImageHandler completion) = 0;
    virtual void loadAchievementDescriptions(
        std::function<void(const std::vector<AchievementDescription>* descriptions, const Error* error)> completion) = 0;
    virtual void loadAchievementImage(const AchievementDescription& description, ImageHandler completion) = 0;
    virtual void loadAchievements(
        std::function<void(const std::vector<std::shared_ptr<Achievement>>* achievements, const Error* error)> completion) = 0;
    virtual void reportAchievement(const std::shared_ptr<Achievement>& achievement, ErrorHandler completion) = 0;
    virtual void resetAchievements(ErrorHandler completion) = 0;
    virtual void reportScore(const std::string& category, int64_t value, ErrorHandler completion) = 0;
    virtual std::unique_ptr<LeaderboardRequest> newLeaderboardRequest() = 0;
    // Null when the screen cannot be made.
    virtual std::unique_ptr<ViewController> newAchievementViewController() = 0;
    virtual std::unique_ptr<LeaderboardViewController> newLeaderboardViewController() = 0;
    // Shown over the application's root view controller.
    virtual void presentViewController(ViewController* viewController, bool animated) = 0;
    virtual void dismissPresentedViewController(bool animated) = 0;
};

// The provider a later first use will find; null (the default) means no Game Center.
void InstallProvider(Provider* provider);
// Resolved once per process: the provider installed at the first call, or null for the rest of the run.
Provider* LoadGameKit();
void ResetGameKitForTests();

} // namespace gamekit
