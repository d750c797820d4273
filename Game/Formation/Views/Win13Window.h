#pragma once
// Window 13, the formation window, on its prefab: four pages (0 the player's own formation, 1 the
// group formation, 2 another player's formation, 3 the posts); a small scene of nine places with
// one pooled character model per occupied place that the player presses, drags and drops on
// another place (picked through the UI camera and a physics ray over the nine place colliders);
// the member portraits, the formation-item panel, the tabs and the buttons; and the widgets of the
// group and post pages, whose data halves it holds. It installs itself as Win13View while loaded.

#include "Game/Formation/Win13GroupPanel.h"
#include "Game/Formation/Win13PostPanel.h"
#include "Game/Formation/Win13View.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <functional>
#include <vector>

namespace Game
{
class EffectData;

// The place a collider object of window 13's scene stands for.
#define GAME_PLACE_INDEX_TAG_FIELDS(F) F(int32_t, place, Public)
class PlaceIndexTag final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(PlaceIndexTag, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_PLACE_INDEX_TAG_FIELDS)
};

// One cell of the post page's link list.
#define GAME_POST_LINK_ROW_CELL_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Graphic>, marker, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, linkName, Public)                                      \
    F(System::Ref<ZorvoEngine::Behaviour>, activeMark, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, description, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, effectText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, roleName, Public)
class PostLinkRowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(PostLinkRowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_POST_LINK_ROW_CELL_FIELDS)

public:
    // Window 13's post page fills the row.
    void SetIndex(int32_t index) override;
};

using Win13Images = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using Win13Texts = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using Win13Graphics = System::Array<System::Ref<ZorvoEngine::UI::Graphic>>;
using Win13Buttons = System::Array<System::Ref<ZorvoEngine::UI::Button>>;
using Win13Objects = System::Array<System::Ref<ZorvoEngine::GameObject>>;
using Win13Colliders = System::Array<System::Ref<ZorvoEngine::Collider>>;

#define GAME_WIN13_WINDOW_FIELDS(F)                                                              \
    F(int32_t, page, Public)                                                                     \
    F(System::Ref<ZorvoEngine::GameObject>, pageZeroObject, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, layoutObjectA, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, layoutObjectB, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, itemPanelObject, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Image>, itemIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, itemButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, itemName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, itemLevel, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, itemType, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, itemBonus, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, timedStateText, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, timedStateBadge, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::RectTransform>, layoutRect, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, hintTextA, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, hintTextB, Public)                                     \
    F(System::Ref<Win13Texts>, slotLevelTexts, Public)                                           \
    F(System::Ref<Win13Images>, portraits, Public)                                               \
    F(System::Ref<Win13Graphics>, portraitFrames, Public)                                        \
    F(System::Ref<Win13Texts>, slotStateLabels, Public)                                          \
    F(System::Ref<Win13Buttons>, portraitButtons, Public)                                        \
    F(System::Ref<Win13Objects>, tabHighlights, Public)                                          \
    F(System::Ref<Win13Images>, tabButtons, Public)                                              \
    F(System::Ref<Win13Images>, formationButtons, Public)                                        \
    F(System::Ref<Win13Texts>, formationLabels, Public)                                          \
    F(System::Ref<ZorvoEngine::Component>, layoutObjectC, Public)                                \
    F(System::Ref<ZorvoEngine::Component>, rightColumn, Public)                                  \
    F(uint8_t, formationIndex, Public)                                                           \
    F(uint8_t, tabIndex, Public)                                                                 \
    F(int32_t, dragging, Public)                                                                 \
    F(int32_t, selectedPlace, Public)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, placeMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::Transform>, placeMarkerImage, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, pageZeroObjectB, Public)                             \
    F(uint8_t, modelsRequested, Public)                                                          \
    F(uint8_t, modelsLoaded, Public)                                                             \
    F(uint8_t, modelsLoading, Public)                                                            \
    F(uint8_t, needsMemberCache, Public)                                                         \
    F(uint8_t, readParameters, Public)                                                           \
    F(System::Ref<Win13Colliders>, placeColliders, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, modelRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, pageThreeObject, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, bubble, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, bubbleTitle, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, bubbleLine, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, bubbleTypeIcon, Public)                               \
    F(System::Ref<Win13Images>, postPortraits, Public)                                           \
    F(System::Ref<Win13Texts>, postNames, Public)                                                \
    F(System::Ref<Win13Buttons>, postButtons, Public)                                            \
    F(System::Ref<Win13Objects>, postHighlights, Public)                                         \
    F(System::Ref<Win13Objects>, postUnlockGroups, Public)                                       \
    F(System::Ref<RecyclingScrollList>, linkList, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, changeButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, redrawButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, upgradeButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, redrawPriceText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, postNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, statText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, resourceText, Public)

class Win13Window final : public UIWindow, public Win13View
{
    ZORVO_CLASS(Win13Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN13_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 13;
    static constexpr const char16_t* kPlaceColliderName = u"PlaceCollider";
    static constexpr int32_t kModelKind = 1;

    // What the frame step reads of the pointer and of the scene: the pointer's screen position and
    // button 0, and the objects a ray of the UI camera through a screen point hits, in the order the
    // physics engine reports them. Tests script both.
    struct Pointer
    {
        ZorvoEngine::Vector3 position{};
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    using PointerSource = std::function<Pointer()>;
    using HitSource = std::function<void(const ZorvoEngine::Vector3& screenPoint, std::vector<System::Ref<ZorvoEngine::GameObject>>& hits)>;
    static void SetInputForTests(PointerSource pointer, HitSource hits);
    // The ray through a screen point instead of the UI camera's (the physics query still runs).
    using RaySource = std::function<ZorvoEngine::Ray(const ZorvoEngine::Vector3& screenPoint)>;
    static void SetRayForTests(RaySource rays);

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    void Update();

    // ---- Win13View ----
    int32_t GetPage() const override { return page; }
    uint8_t GetFormationIndex() const override { return formationIndex; }
    bool GetReadParameters() const override { return readParameters != 0; }
    void SetReadParameters(bool value) override { readParameters = value ? 1 : 0; }
    int32_t GetSelectedPlace() const override { return selectedPlace; }
    void Refresh() override;
    void StartLoadModels() override;
    void ReleaseModels() override;
    void SetPlaceColliders(const std::array<bool, 9>& enabled) override;
    bool IsPlaceMarkerActive() const override;
    void SetPlaceMarkerObjectActive(bool active) override;
    void MovePlaceMarker(const ZorvoEngine::Vector3& position, float scaleX, float scaleY) override;
    void SetTimedStateText(uint8_t state) override;
    Win13GroupPanel& GroupPanel() override { return m_Group; }
    Win13PostPanel& PostPanel() override { return m_Post; }
    void RefreshPostPage() override;
    void PlayPostEffect(uint8_t post) override;

    // ---- Picking and models ----
    void RefreshPlaceHighlights();
    void ShowMemberBubble(int32_t place);
    void HideMemberBubble();
    bool IsBubbleShown() const;
    void ShowGroupBubble(int32_t place);
    void OnModelLoaded(int32_t place, const System::Ref<ZorvoEngine::GameObject>& model);
    // The models stand under the model root's child "Figures" when the layout has one (its scale
    // sizes the figures to their places), else under the model root. Places and drag positions are
    // in the model root's space.
    System::Ref<ZorvoEngine::Transform> FigureParent() const;
    ZorvoEngine::Vector3 ToFigureSpace(const ZorvoEngine::Vector3& rootLocal) const override;
    System::Ref<System::IEnumerator> LoadModelsRoutine();
    System::Ref<System::IEnumerator> SnapRoutine();
    // The model's place under the pointer.
    ZorvoEngine::Vector3 DragPosition(const Pointer& pointer, bool groupPage) const;

    // ---- Pages and buttons ----
    void ResetToOwnFormation(bool reset);
    void SelectLeaderPlace();
    void RefreshPortraitBar();
    // The hint effect of a portrait slot, if any, stops.
    void StopSlotEffect(int32_t slot);
    void ShowFormationItem();
    void RefreshTabs();
    void LoadBackgroundImages();
    static System::Ref<System::String> GetTargetText(int32_t code);
    void OnPageButton(const System::Ref<ZorvoEngine::GameObject>& button);
    void OnFormationButton(const System::Ref<ZorvoEngine::GameObject>& button);
    void OnSlotButton(const System::Ref<ZorvoEngine::GameObject>& button);
    void SelectPage(int32_t value);
    void SelectFormation(int32_t value);
    void SelectSlot(int32_t slot);
    void OnReplaceButton();
    void OnDetailButton();
    void OnItemButton();
    void OnTimedSlotsButton();
    void OnHomeButton();
    void OnBackButton();
    static void GoToRecruit();
    // The post page's widgets.
    void SelectPost(int32_t post);
    void FillLinkCell(int32_t index, PostLinkRowCell& cell);

    // The models of the places: pool entry = place (what the last loading routine asked for).
    int32_t ModelCount() const { return modelsRequested; }

private:
    void StepDrag(const Pointer& pointer);
    void StepRelease(const Pointer& pointer);
    void StepPress(const Pointer& pointer);
    void CastHits(const Pointer& pointer);
    // The first hit of the place-collider name in the order of the hits: its place (-2: the
    // object has no tag), or -1.
    int32_t FirstPlaceHit(int32_t& hitIndex);
    static constexpr int32_t kNotAPlace = -1;
    static constexpr size_t kKnownHitsKept = 64;
    // A hit object's place, -2 for a place collider without its tag, kNotAPlace for another object.
    int32_t PlaceOf(const System::Ref<ZorvoEngine::GameObject>& go);
    struct KnownHit
    {
        System::Ref<ZorvoEngine::GameObject> object;
        int32_t place;
    };

    Win13GroupPanel m_Group;
    Win13PostPanel m_Post;
    // The hint effect under each open, empty portrait of the player's own formation.
    std::array<System::Ref<EffectData>, 6> m_SlotEffects;
    // The effect a post plays under its portrait while its row prefers its role.
    std::array<System::Ref<EffectData>, Win13PostPanel::kPosts> m_MatchEffects;
    std::vector<System::Ref<ZorvoEngine::GameObject>> m_Hits;
    std::vector<KnownHit> m_KnownHits;
};
} // namespace Game
