#pragma once
// A Game Center provider for tests: every request is recorded with its completion, which the test
// then completes when and how it likes.

#include "Platform/GameKit/GameKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeLocalPlayer : public gamekit::LocalPlayer
{
public:
    bool authenticated = false;
    std::optional<std::string> aliasText = "Ada";
    std::optional<std::string> id = "G:100";
    bool underage = false;
    bool handlerForm = true;
    std::function<void(gamekit::ViewController*, const gamekit::Error*)> handler;
    int handlerInstalls = 0;
    std::vector<gamekit::ImageHandler> photoRequests;
    std::vector<std::function<void(const std::vector<std::string>*, const gamekit::Error*)>> friendRequests;

    bool isAuthenticated() const override { return authenticated; }
    std::optional<std::string> alias() const override { return aliasText; }
    std::optional<std::string> playerID() const override { return id; }
    bool isUnderage() const override { return underage; }
    bool respondsToSetAuthenticateHandler() const override { return handlerForm; }
    void setAuthenticateHandler(std::function<void(gamekit::ViewController*, const gamekit::Error*)> h) override
    {
        handler = std::move(h);
        ++handlerInstalls;
    }
    void authenticate(gamekit::ErrorHandler completion) override
    {
        handler = [completion](gamekit::ViewController*, const gamekit::Error* e) { completion(e); };
    }
    void loadPhoto(int, gamekit::ImageHandler completion) override { photoRequests.push_back(std::move(completion)); }
    void loadFriends(std::function<void(const std::vector<std::string>*, const gamekit::Error*)> completion) override
    {
        friendRequests.push_back(std::move(completion));
    }
};

class FakeLeaderboardRequest : public gamekit::LeaderboardRequest
{
public:
    bool loading = true;
    std::function<void(const std::vector<gamekit::Score>*, const gamekit::Error*)> completion;
    std::optional<gamekit::Score> local;
    uint32_t max = 0;
    std::string titleText;
    bool* destroyed = nullptr;
    ~FakeLeaderboardRequest() override
    {
        if (destroyed)
            *destroyed = true;
    }
    bool isLoading() const override { return loading; }
    void loadScores(std::function<void(const std::vector<gamekit::Score>*, const gamekit::Error*)> c) override
    {
        completion = std::move(c);
    }
    std::optional<gamekit::Score> localPlayerScore() const override { return local; }
    uint32_t maxRange() const override { return max; }
    std::string title() const override { return titleText; }
};

class FakeGameKit : public gamekit::Provider
{
public:
    FakeLocalPlayer player;
    struct PlayersRequest
    {
        std::vector<std::string> ids;
        std::function<void(const std::vector<gamekit::Player>*, const gamekit::Error*)> completion;
    };
    std::vector<PlayersRequest> playersRequests;
    std::vector<gamekit::ImageHandler> playerPhotoRequests;
    std::vector<std::function<void(const std::vector<gamekit::AchievementDescription>*, const gamekit::Error*)>> descriptionRequests;
    std::vector<gamekit::ImageHandler> descriptionImageRequests;
    std::vector<std::function<void(const std::vector<std::shared_ptr<gamekit::Achievement>>*, const gamekit::Error*)>> achievementRequests;
    std::vector<std::pair<std::shared_ptr<gamekit::Achievement>, gamekit::ErrorHandler>> reports;
    std::vector<gamekit::ErrorHandler> resets;
    std::vector<std::pair<std::string, int64_t>> scoreReports;
    std::vector<gamekit::ErrorHandler> scoreCompletions;
    std::vector<FakeLeaderboardRequest*> leaderboardRequests; // owned by the shell
    std::vector<gamekit::ViewController*> presented;
    int dismissals = 0;

    gamekit::LocalPlayer& localPlayer() override { return player; }
    void loadPlayers(const std::vector<std::string>& ids,
                     std::function<void(const std::vector<gamekit::Player>*, const gamekit::Error*)> c) override
    {
        playersRequests.push_back({ids, std::move(c)});
    }
    void loadPlayerPhoto(const gamekit::Player&, int, gamekit::ImageHandler c) override { playerPhotoRequests.push_back(std::move(c)); }
    void loadAchievementDescriptions(
        std::function<void(const std::vector<gamekit::AchievementDescription>*, const gamekit::Error*)> c) override
    {
        descriptionRequests.push_back(std::move(c));
    }
    void loadAchievementImage(const gamekit::AchievementDescription&, gamekit::ImageHandler c) override
    {
        descriptionImageRequests.push_back(std::move(c));
    }
    void loadAchievements(
        std::function<void(const std::vector<std::shared_ptr<gamekit::Achievement>>*, const gamekit::Error*)> c) override
    {
        achievementRequests.push_back(std::move(c));
    }
    void reportAchievement(const std::shared_ptr<gamekit::Achievement>& a, gamekit::ErrorHandler c) override
    {
        reports.push_back({a, std::move(c)});
    }
    void resetAchievements(gamekit::ErrorHandler c) override { resets.push_back(std::move(c)); }
    void reportScore(const std::string& category, int64_t value, gamekit::ErrorHandler c) override
    {
        scoreReports.push_back({category, value});
        scoreCompletions.push_back(std::move(c));
    }
    std::unique_ptr<gamekit::LeaderboardRequest> newLeaderboardRequest() override
    {
        auto r = std::make_unique<FakeLeaderboardRequest>();
        leaderboardRequests.push_back(r.get());
        return r;
    }
    std::unique_ptr<gamekit::ViewController> newAchievementViewController() override
    {
        return std::make_unique<gamekit::ViewController>();
    }
    std::unique_ptr<gamekit::LeaderboardViewController> newLeaderboardViewController() override
    {
        return std::make_unique<gamekit::LeaderboardViewController>();
    }
    void presentViewController(gamekit::ViewController* vc, bool) override { presented.push_back(vc); }
    void dismissPresentedViewController(bool) override { ++dismissals; }
};
