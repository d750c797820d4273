#pragma once
// Window 41, the map: the world map's points (picture, name, extra label, holder badge, locked in
// grey) with the selection's bouncing marker and its role panels and travel button, and the area
// map of the current scene: a field picture or a grid of up to 20 rooms, with the player's marker
// and an icon for every scene unit and scene object that has one, listed in the unit list; while the
// player drags on the window the room grid's marker stays where it is. The main window borrows the
// area map's field content and room-grid viewport as its small map.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Observable.h"
#include "Game/MainScreen/Win41View.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/UI/EventReceivers.h"

#include <cstdint>
#include <vector>

namespace Tweening
{
class Sequence;
}

namespace Game
{
class RecyclingScrollList;
class MapPointSelection;
struct MapRow;

// One point of the world map and its four parts (taken from the part pools).
class MapPointItem
{
public:
    static constexpr uint8_t kGrey = 153;
    int32_t index = -1;
    ZorvoEngine::Color nameColor{1, 1, 1, 1};
    ZorvoEngine::Color pictureColor{1, 1, 1, 1};
    System::Ref<ZorvoEngine::UI::Button> button;
    // The picture, the name text and the lock object.
    System::Ref<ZorvoEngine::GameObject> nameGroup;
    System::Ref<ZorvoEngine::GameObject> label;
    // The side image, the side text and the badge's background.
    System::Ref<ZorvoEngine::GameObject> badge;
    ZorvoEngine::Vector2 position{0, 0};

    void Setup(const Win41Row& row, bool locked, int32_t index, const System::Ref<ZorvoEngine::UI::Button>& button,
               const System::Ref<ZorvoEngine::GameObject>& nameGroup, const System::Ref<ZorvoEngine::GameObject>& label,
               bool notice, float labelOffsetY, float badgeOffsetY, const System::Ref<ZorvoEngine::GameObject>& badge);
    void ShowLocked();
    void ShowNormal();
    void Clear();
    void OnClick();

    System::Ref<ZorvoEngine::UI::RawImage> Picture() const;
    System::Ref<ZorvoEngine::UI::Text> NameText() const;
    System::Ref<ZorvoEngine::GameObject> LockObject() const;
};

#define GAME_WIN41_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, worldRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, areaRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, areaHeader1, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, areaHeaderName1, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, areaHeader2, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, areaHeaderName2, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, unitListHeader, Public)                                \
    F(System::Ref<RecyclingScrollList>, unitList, Public)                                        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, staticTexts, Public)       \
    F(System::Ref<ZorvoEngine::RectTransform>, fieldViewport, Public)                            \
    F(System::Ref<ZorvoEngine::RectTransform>, fieldContent, Public)                             \
    F(System::Ref<ZorvoEngine::UI::RawImage>, fieldPicture, Public)                              \
    F(System::Ref<ZorvoEngine::RectTransform>, playerArrow, Public)                              \
    F(System::Ref<ZorvoEngine::Transform>, fieldTopObject, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, fieldWalkMarker, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Image>, fieldIconTemplate, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, roomRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::RectTransform>, roomViewport, Public)                             \
    F(System::Ref<ZorvoEngine::RectTransform>, roomContent, Public)                              \
    F(System::Ref<ZorvoEngine::UI::RawImage>, roomCellTemplate, Public)                          \
    F(System::Ref<ZorvoEngine::RectTransform>, roomPlayerMarker, Public)                         \
    F(System::Ref<ZorvoEngine::RectTransform>, roomWalkMarker, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Image>, roomIconTemplate, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, hiddenWhenLent1, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, hiddenWhenLent2, Public)                             \
    F(System::Ref<ZorvoEngine::UI::RawImage>, worldPicture, Public)                              \
    F(System::Ref<ZorvoEngine::RectTransform>, worldViewport, Public)                            \
    F(System::Ref<ZorvoEngine::RectTransform>, selectionMarker, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, selectionGraphic, Public)                            \
    F(System::Ref<ZorvoEngine::Transform>, pointButtonParent, Public)                            \
    F(System::Ref<ZorvoEngine::Transform>, pointNameParent, Public)                              \
    F(System::Ref<ZorvoEngine::Transform>, pointLabelParent, Public)                             \
    F(System::Ref<ZorvoEngine::Transform>, pointBadgeParent, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, pointButtonTemplate, Public)                         \
    F(System::Ref<ZorvoEngine::GameObject>, pointNameTemplate, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, pointLabelTemplate, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, pointBadgeTemplate, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Text>, infoText, Public)                                      \
    F(System::Ref<ZorvoEngine::RectTransform>, panelA, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, panelAList, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, panelANoRoles, Public)                                 \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelAFrames, Public)     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelAIcons, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelAGrades, Public)     \
    F(System::Ref<ZorvoEngine::RectTransform>, panelB, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, panelBList, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, panelBNoRoles, Public)                                 \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelBFrames, Public)     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelBIcons, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, panelBGrades, Public)

class Win41Window final : public UIWindow,
                          public Win41View,
                          public IEventListener<StateCode>,
                          public IEventListener<System::Ref<SceneRecord>>,
                          public IEventListener<UnitValue>,
                          public ZorvoEngine::UI::IDragStartReceiver,
                          public ZorvoEngine::UI::IDragReceiver,
                          public ZorvoEngine::UI::IDragEndReceiver
{
    ZORVO_CLASS(Win41Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN41_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 41;
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    // The fixed picture names: the world map, and the field map's and the rooms' name formats.
    static System::Ref<System::String> WorldMapPictureName();
    static System::Ref<System::String> FieldPictureFormat();
    static constexpr const char16_t* kRoomPictureFormat = u"Map/room_{0}";
    static constexpr const char16_t* kPointPictureFormat = u"Map/point_{0}";
    static constexpr int32_t kStaticTexts[8] = {20672, 210153, 160696, 20673, 210154, 160696, 21476, 160697};

    // ---- Window state ----
    // The home scene's mode at the last show or borrow: 1 a field scene, 2 a room scene.
    uint8_t sceneMode = 0;
    float fieldScale = 1;
    float cellSize = 0;
    ZorvoEngine::Vector2 smallestRoom{0, 0};
    ZorvoEngine::Vector2 largestRoom{0, 0};
    // A drag on the window is under way.
    bool dragging = false;

    void OnInit() override;
    void OnDestroy() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs&) override { OnShow(true); }
    // The show hook: the walk-target markers hidden, then the show or hide.
    void OnShowChanged(bool shown);
    // Every frame: the player's marker while the area tab is up.
    void Update();

    void SwitchTab();
    void ShowWorldTab();
    void ShowAreaTab();
    void RefreshUnitList(int32_t count);
    void OnSceneState(int32_t code);
    void ClearWorldMap(bool backToMain);
    void BuildMaps(const MapRow& row);
    static void RebuildCategoryRoles();
    void ScrollUnitListToTop() { ScrollUnitListTo(0); }
    void ScrollUnitListTo(int32_t index);
    void StopMarkerTween();
    void Close();
    // The portrait from the player's gender and leading role, the category roles, the field scale.
    void RefreshShownState();

    // ---- The area map ----
    void BuildAreaMap(const MapRow& row);
    void BuildFieldMap(const MapRow& row);
    void BuildRoomGrid();
    void UpdatePlayerMarker();
    void CenterOnPlayer();
    void OnSceneEntryChanged(uint64_t packed);
    const MapUnitIcon* GetUnitIcon(int32_t i) const override;
    void OnUnitRowClicked(uint8_t source, uint16_t id, float x, float y) override;
    int32_t UnitIconCount() const;
    // The live icon images of a layout, in list order.
    System::Ref<ZorvoEngine::UI::Image> UnitIconImage(int32_t layout, int32_t i) const;
    bool IsRoomCellShown(int32_t i) const;
    System::Ref<ZorvoEngine::UI::RawImage> RoomCellImage(int32_t i) const;

    // ---- The world map ----
    void BuildWorldMap(uint16_t currentPointId);
    void ApplySelection(const MapPointSelection& selection);
    void ShowCategoryPanel(bool showDetails, uint8_t category, float markerX);
    void ShowMapRolePanel(bool showDetails, const MapRow& row, float markerX);
    void CenterWorldMapOnMarker();
    // A detail panel, however it came to show (a point tapped, or the window shown again on the point
    // chosen before), stands clear of the map's labels and figures: it is moved the least that leaves
    // them all in sight, inside the map's view.
    void KeepPanelsClearOfLabels();
    // The world map's labels and figures (each point's picture, name and label, the marker) and its
    // detail panels, those shown.
    std::vector<System::Ref<ZorvoEngine::GameObject>> MapLabelsShown() const;
    std::vector<System::Ref<ZorvoEngine::GameObject>> DetailPanelsShown() const;
    void StartMarkerBounce();
    void HideDetailPanels();
    void OnRoleIconClicked(int32_t i);
    void OnMapRoleIconClicked(int32_t i);
    void OnTravelClicked();
    const std::vector<MapPointItem>& PointItems() const { return m_Points; }
    const System::Ref<Tweening::Sequence>& MarkerTween() const { return m_MarkerTween; }

    // The main window's borrowing: the field content under its anchor (hidden) and the room-grid
    // viewport at (-318, -236), both at the map scale; or back home.
    void LendPanels(const System::Ref<ZorvoEngine::Transform>& anchor, float scale);
    void ReturnPanels();
    bool ArePanelsLent() const { return m_Lent; }
    // Whether the map was opened since the login: the main window's small map is the area map of
    // a map opened in this login, never one left loaded by the account before.
    static bool OpenedThisLogin() { return s_OpenedThisLogin; }
    static void ForgetOpened() { s_OpenedThisLogin = false; }

    void OnEvent(const StateCode& code) override { OnSceneState(static_cast<int32_t>(code)); }
    void OnEvent(const System::Ref<SceneRecord>& record) override;
    void OnEvent(const UnitValue& value) override;
    void OnDragStarted(const System::Ref<ZorvoEngine::UI::PointerEventRecord>&) override { dragging = true; }
    void OnDragged(const System::Ref<ZorvoEngine::UI::PointerEventRecord>&) override {}
    void OnDragEnded(const System::Ref<ZorvoEngine::UI::PointerEventRecord>&) override { dragging = false; }

private:
    struct LiveIcon
    {
        MapUnitIcon data;
        System::Ref<ZorvoEngine::UI::Image> image;
    };
    struct PartPool
    {
        System::Ref<ZorvoEngine::GameObject> source;
        System::Ref<ZorvoEngine::Transform> parent;
        int32_t maximum = 40;
        std::vector<System::Ref<ZorvoEngine::GameObject>> free;
        void Fill(int32_t count);
        System::Ref<ZorvoEngine::GameObject> Take();
        void Give(const System::Ref<ZorvoEngine::GameObject>& part);
    };
    std::vector<LiveIcon>& IconsOf(int32_t layout) { return layout == 2 ? m_RoomIcons : m_FieldIcons; }
    const std::vector<LiveIcon>& CurrentIcons() const { return sceneMode == 2 ? m_RoomIcons : m_FieldIcons; }
    void AddIcon(const MapEntry& entry, int32_t layout, ZorvoEngine::Vector2 offset);
    // The icons of the entries that have one.
    void AddIcons(const std::vector<MapEntry>& entries, int32_t layout, ZorvoEngine::Vector2 offset);
    void ReleaseIcon(int32_t layout, LiveIcon& icon);
    void SortIcons(std::vector<LiveIcon>& icons);
    void HideWalkMarkers();
    void FillRolePanel(const std::vector<uint16_t>& roles, const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>& frames,
                       const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>& icons,
                       const System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>& grades,
                       const System::Ref<ZorvoEngine::GameObject>& list, const System::Ref<ZorvoEngine::UI::Text>& noRoles);
    void PlacePanel(const System::Ref<ZorvoEngine::RectTransform>& panel, int32_t which, float markerX);
    void ReleasePointItem(MapPointItem& item);
    void ListenWhileShown(bool on);

    std::vector<System::Ref<ZorvoEngine::UI::RawImage>> m_RoomCells;
    std::vector<LiveIcon> m_FieldIcons;
    std::vector<LiveIcon> m_RoomIcons;
    PartPool m_FieldParts;
    PartPool m_RoomParts;
    std::vector<MapPointItem> m_Points;
    PartPool m_ButtonParts;
    PartPool m_NameParts;
    PartPool m_LabelParts;
    PartPool m_BadgeParts;
    struct PanelPlace
    {
        ZorvoEngine::Vector2 position{0, 0};
        ZorvoEngine::Vector2 anchorMin{0.5f, 0.5f};
        ZorvoEngine::Vector2 anchorMax{0.5f, 0.5f};
    };
    PanelPlace m_PanelPlaces[2];
    System::Ref<Tweening::Sequence> m_MarkerTween;
    System::Ref<ZorvoEngine::Transform> m_FieldHome;
    System::Ref<ZorvoEngine::Transform> m_RoomHome;
    bool m_Lent = false;
    static inline bool s_OpenedThisLogin = false;
    bool m_ListeningShown = false;
    bool m_ListeningEntries = false;
};
} // namespace Game
