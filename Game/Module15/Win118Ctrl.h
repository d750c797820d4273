#pragma once
// The position holdings of player groups (window 118): one position per map scene from the
// configuration tables, the group holding each, the target chosen by the player's group, the
// member lines of a position, six featured roles and the two scene information lines the
// module-10 replies write.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Records/Record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
struct PacketBuffer;
struct ItemCell;

// The widgets of a position's row, of a featured role's cell and of a member line (every part
// optional).
struct Win118EntryWidgets
{
    System::Ref<ZorvoEngine::UI::Text> nameText;
    System::Ref<ZorvoEngine::UI::RawImage> picture;
    System::Ref<ZorvoEngine::GameObject> lockMark;
    System::Ref<ZorvoEngine::UI::Button> button;
    System::Ref<ZorvoEngine::GameObject> root;
};
struct Win118RoleWidgets
{
    System::Ref<ZorvoEngine::Component> first;
    System::Ref<ZorvoEngine::UI::Image> icon;
    System::Ref<ZorvoEngine::GameObject> formationMark;
    System::Ref<ZorvoEngine::GameObject> root;
};
struct Win118MemberWidgets
{
    System::Ref<ZorvoEngine::UI::Text> nameText;
    System::Ref<ZorvoEngine::UI::Text> valueText;
    System::Ref<ZorvoEngine::GameObject> root;
};

#define GAME_WIN118_MEMBER_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(uint8_t, first, Public)                                                                    \
    F(uint8_t, second, Public)                                                                   \
    F(uint8_t, third, Public)
// A member line of a position (only the name and the third byte are shown).
struct Win118Member
{
    GAME_RECORD(Win118Member, GAME_WIN118_MEMBER_FIELDS)
    static Win118Member Read(PacketBuffer& payload);
};

// One position: its key and scene, picture, reward group and title, its holder, its name, the
// extra row's id and text, and its member lines.
struct Win118Entry
{
    int16_t Key = 0;
    uint16_t SceneId = 0;
    int16_t Picture = 0;
    uint16_t RewardGroup = 0;
    System::Ref<System::String> Title;
    uint8_t HolderFlag = 0;
    uint16_t HolderGroupId = 0;
    System::Ref<System::String> HolderName;
    System::Ref<System::String> Name;
    int16_t ExtraId = 0;
    System::Ref<System::String> ExtraText;
    std::vector<Win118Member> Members;
    // Numbers 0, texts empty, no member lines.
    static Win118Entry New();
    bool HasHolder() const { return HolderGroupId != 0; }
};

class Win118Ctrl final : public Singleton<Win118Ctrl>
{
    ZORVO_CLASS(Win118Ctrl, Singleton<Win118Ctrl>)

public:
    static constexpr uint16_t kFeatureRow = 58;
    static constexpr int32_t kFeaturedRoles = 6;

    // Builds the positions once, from feature row 58's list.
    void Init() override;

    // ---- Queries ----
    int32_t GetSelected() const { return selected; }
    int32_t GetCount() const { return count; }
    uint16_t GetTargetKey() const { return targetKey; }
    bool GetConfirmAction150() const { return confirmFlag; }
    bool IsValidIndex(int32_t i) const { return i >= 0 && i < count; }
    const Win118Entry& GetEntry(int32_t i) const;
    int16_t GetSelectedKey() const { return GetEntry(selected).Key; }
    System::Ref<System::String> GetSelectedName() const { return GetEntry(selected).Name; }
    System::Ref<System::String> GetSelectedTitle() const;
    System::Ref<System::String> GetSelectedHolderName() const;
    int32_t GetSelectedMemberCount() const { return static_cast<int32_t>(GetEntry(selected).Members.size()); }
    System::Ref<System::String> GetNameAt(int32_t n) const;
    System::Ref<System::String> GetTargetName() const;
    // Also the current name of the module-10 dialog.
    System::Ref<System::String> GetTargetExtraText() const;
    int16_t GetTargetExtraId() const;
    System::Ref<System::String> GetOwnGroupEntryName() const;
    bool IsSelectedHeldByOwnGroup() const;
    bool OwnGroupHoldsAny() const;
    // Also IsGroupScene.
    bool IsOwnGroupEntryScene(uint16_t sceneId) const;
    bool IsCurrentSceneHeld() const;
    System::Ref<System::String> GetCurrentSceneHolderName() const;
    // Also GetMapHolder (held: HolderGroupId not 0); an all-zero entry when none.
    Win118Entry GetEntryBySceneId(uint16_t sceneId) const;
    int32_t GetFeaturedRoleNameId(int32_t i) const;
    uint16_t GetFeaturedRole(int32_t i) const { return i >= 0 && i < kFeaturedRoles ? featuredRoles[static_cast<size_t>(i)] : 0; }
    System::Ref<System::String> GetInfoLine1() const { return infoLine1; }
    System::Ref<System::String> GetInfoLine2() const { return infoLine2; }
    const std::vector<ItemDisplayEntry>& GetRewardList() const { return rewardList; }
    // The first index with that key, 0 when none.
    int32_t IndexOfKey(uint16_t key) const;

    // ---- Commands ----
    void SetConfirmAction150(bool on) { confirmFlag = on; }
    void SetTargetKey(uint16_t key) { targetKey = key; }
    void SetInfoLine1(const System::Ref<System::String>& text) { infoLine1 = text; } // also SetProgressText
    void SetInfoLine2(const System::Ref<System::String>& text) { infoLine2 = text; } // also SetDetailText
    void Select(int32_t index);
    // Selection, target, lines and the confirm flag back to their start.
    void Reset();
    // The module-15 list's event codes 47-51 reset the feature; other codes change nothing.
    void ResetForCode(uint16_t code);
    void ClearInfoLines(); // also ClearTexts
    void SendApply();
    void SendQueryTarget();
    void SendQueryMembers();
    void RequestAction150();
    void RequestAction151();
    void OnCounterQueried(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    // The message box adds 1000 to the button's value when its check box is ticked.
    void OnConfirmAction(int32_t code);
    void ShowLocked();

    // ---- The cells of window 118 (defined with the window, Game/Module15/Views) ----
    // The picture of a position: the pattern filled with its picture number.
    static constexpr const char16_t* kPicturePattern = u"Holdings/pic_{0:D3}";
    void FillEntryCell(int32_t index, const Win118EntryWidgets& cell);
    void FillRewardCell(int32_t index, ItemCell& cell);
    void FillRoleCell(int32_t index, const Win118RoleWidgets& cell);
    void FillMemberCell(int32_t index, const Win118MemberWidgets& cell);

    // ---- Replies ----
    void OnTargetReply(uint8_t result, uint16_t key);       // also OnSub29Reply
    void OnMembersReply(uint8_t result, PacketBuffer& payload); // also OnSub30Reply
    void ShowResultMessage(uint8_t result);
    void ClearHolders();                                     // also ClearEntryTexts
    void SetHolder(uint16_t sceneId, uint8_t flag, uint16_t groupId, const System::Ref<System::String>& name);
    void OnFeaturedRoles(PacketBuffer& payload);             // also ReadValueArray

private:
    bool confirmFlag = true;
    int32_t selected = -1;
    int32_t count = 0;
    uint16_t targetKey = 0;
    std::vector<ItemDisplayEntry> rewardList;
    std::vector<Win118Entry> positions;
    std::array<uint16_t, kFeaturedRoles> featuredRoles{};
    System::Ref<System::String> infoLine1;
    System::Ref<System::String> infoLine2;
};
} // namespace Game
