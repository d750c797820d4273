#pragma once
// The windows of a stage's road as the replies and the main-screen controllers reach them: the
// chapter map (window 42), the stage detail (window 45) and the battle result (window 34). The
// windows sit above their callers and implement these faces; Find answers the loaded window when it
// is one (null otherwise), FindShown the same while it is shown.

#include <cstdint>

namespace Game
{
class ChapterMapWindow
{
public:
    virtual ~ChapterMapWindow() = default;
    // The cards of the open chapter drawn again (no animation). Alias: RefreshGroup.
    virtual void RefreshCards() = 0;
    // Every page's name, tally and chest drawn again (after a chest claim). Alias: RebuildEntries.
    virtual void RefreshPages() = 0;

    static ChapterMapWindow* Find();
    static ChapterMapWindow* FindShown();
};

class StageDetailWindow
{
public:
    virtual ~StageDetailWindow() = default;
    // The attempts and the two sweep buttons drawn again.
    virtual void Refresh() = 0;

    static StageDetailWindow* Find();
    static StageDetailWindow* FindShown();
};

class BattleResultWindow
{
public:
    virtual ~BattleResultWindow() = default;
    virtual void SetRewardCount(int32_t count) = 0;
    virtual void ShowTexts() = 0;
    virtual void StartStars() = 0;
    // No stars, the home scene out of its mode 3, the result controller's close (which hides the
    // window and leaves the activity).
    virtual void ResetSceneState() = 0;

    static BattleResultWindow* Find();
    static BattleResultWindow* FindShown();
};
} // namespace Game
