// The map window (window 41): its world map and the area map of the current scene.
#include "Game/MainScreen/Map/Win41Window.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win41Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlayerMapMarker.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameGeometry.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Game
{
using namespace ScreenWidgets;
namespace UI = ZorvoEngine::UI;

ZORVO_DEFINE_CLASS_IN(Win41Window, "Assembly-CSharp.dll", "", "Win41View")
{
    ZORVO_FIELDS(GAME_WIN41_WINDOW_FIELDS)
    ZORVO_METHOD(SwitchTab);
    ZORVO_METHOD(HideDetailPanels);
    ZORVO_METHOD(OnRoleIconClicked);
    ZORVO_METHOD(OnMapRoleIconClicked);
    ZORVO_METHOD(OnTravelClicked);
    ZORVO_METHOD(Close);
    ZORVO_METHOD(Update);
    b.Interface(ZorvoEngine::UI::IDragStartReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragReceiver::StaticClass());
    b.Interface(ZorvoEngine::UI::IDragEndReceiver::StaticClass());
}

namespace
{
constexpr int32_t kTitleWorld = 20671;
constexpr int32_t kTitleArea = 161518;
constexpr int32_t kUnitsField = 20670;
constexpr int32_t kUnitsRooms = 20667;
constexpr int32_t kNoWorldPoint = 21475;
constexpr int32_t kNoAreaMap = 21726;
constexpr int32_t kPointInfo = 21031;
constexpr int32_t kMessageType = 7;
constexpr int32_t kItemPoolStart = 20;
constexpr int32_t kIconPoolStart = 10;
constexpr int32_t kPoolMaximum = 40;
constexpr float kFieldUnits = 200;
constexpr float kMarkerRise = 30;
constexpr float kBounceSeconds = 0.5f;
constexpr uint8_t kSceneField = 1;
constexpr uint8_t kSceneRooms = 2;

template<class T>
Ref<T> At(const Ref<System::Array<Ref<T>>>& array, int32_t i)
{
    return array.Get() && i >= 0 && i < array->GetLength() ? (*array)[i] : Ref<T>();
}

template<class T>
int32_t LengthOf(const Ref<System::Array<Ref<T>>>& array)
{
    return array.Get() ? array->GetLength() : 0;
}

Ref<RectTransform> Rect(const Ref<GameObject>& object) { return RectOf(object); }

template<class T>
Ref<RectTransform> RectOfComponent(const Ref<T>& component)
{
    return Live(component) ? RectOf(component->get_gameObject()) : Ref<RectTransform>();
}

template<class T>
Ref<T> ChildComponent(const Ref<GameObject>& root, const char16_t* name)
{
    if (!Live(root))
        return nullptr;
    Ref<Transform> child = root->get_transform()->Find(String::New(name));
    return Live(child) ? child->get_gameObject()->GetComponent<T>() : Ref<T>();
}

Ref<GameObject> ChildObject(const Ref<GameObject>& root, const char16_t* name)
{
    if (!Live(root))
        return nullptr;
    Ref<Transform> child = root->get_transform()->Find(String::New(name));
    return Live(child) ? child->get_gameObject() : Ref<GameObject>();
}

// The static texts of the two panels' travel buttons.
constexpr int32_t kTravelLabelA = 2;
constexpr int32_t kTravelLabelB = 5;

void SetAnchored(const Ref<RectTransform>& rect, Vector2 position)
{
    if (Live(rect))
        rect->set_anchoredPosition(position);
}

ZorvoEngine::Color Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return ZorvoEngine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

void SetObjectName(const Ref<GameObject>& object, const Ref<String>& name)
{
    if (Live(object))
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(object.Get()), name);
}

Ref<ZorvoEngine::Sprite> SpriteObject(const Ref<System::Object>& object) { return System::As<ZorvoEngine::Sprite>(object); }

MapRow CurrentMapRow() { return ConfigTables::GetMapRow(PlayerData::Instance()->GetCurrentMapId()); }

void DisablePixelPerfect()
{
    if (Ui::UIManager::HasInstance())
        Ui::UIManager::Instance()->DisablePixelPerfect();
}
} // namespace

Ref<String> Win41Window::PrefabName() { return String::New(u"Wn041Map"); }
Ref<String> Win41Window::WorldMapPictureName() { return String::New(u"Map/world"); }
Ref<String> Win41Window::FieldPictureFormat() { return String::New(u"Map/field_{0}"); }

// ---- Pools ----

void Win41Window::PartPool::Fill(int32_t count)
{
    if (!Live(source))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<GameObject> part = ZorvoEngine::Object::Instantiate(source);
        part->get_transform()->SetParent(parent, false);
        part->SetActive(false);
        free.push_back(part);
    }
}

Ref<GameObject> Win41Window::PartPool::Take()
{
    while (!free.empty())
    {
        Ref<GameObject> part = free.back();
        free.pop_back();
        if (Live(part))
        {
            part->SetActive(true);
            return part;
        }
    }
    if (!Live(source))
        return nullptr;
    Ref<GameObject> part = ZorvoEngine::Object::Instantiate(source);
    part->get_transform()->SetParent(parent, false);
    part->SetActive(true);
    return part;
}

void Win41Window::PartPool::Give(const Ref<GameObject>& part)
{
    if (!Live(part))
        return;
    if (int32_t(free.size()) >= maximum)
    {
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(part.Get()));
        return;
    }
    part->SetActive(false);
    free.push_back(part);
}

// ---- Set-up ----

void Win41Window::OnInit()
{
    UIWindow::OnInit();
    m_RoomCells.clear();
    if (Live(roomCellTemplate) && Live(roomContent))
    {
        ShownOf(roomCellTemplate, false);
        for (int32_t i = 0; i < kRoomCells; ++i)
        {
            Ref<GameObject> cell = ZorvoEngine::Object::Instantiate(roomCellTemplate->get_gameObject());
            cell->get_transform()->SetParent(Ref<Transform>(roomContent.Get()), false);
            cell->get_transform()->set_localPosition(Vector3{0, 0, 0});
            cell->get_transform()->set_localScale(Vector3{1, 1, 1});
            SetObjectName(cell, String::Format(u"Room{0}", i));
            cell->SetActive(false);
            m_RoomCells.push_back(cell->GetComponent<UI::RawImage>());
        }
    }
    m_Points.clear();
    m_Points.reserve(kItemPoolStart);
    const auto pool = [](PartPool& p, const Ref<GameObject>& source, const Ref<Transform>& parent, int32_t start) {
        p.source = source;
        p.parent = parent;
        p.maximum = kPoolMaximum;
        Shown(source, false);
        p.Fill(start);
    };
    pool(m_ButtonParts, pointButtonTemplate, pointButtonParent, kItemPoolStart);
    pool(m_NameParts, pointNameTemplate, pointNameParent, kItemPoolStart);
    pool(m_LabelParts, pointLabelTemplate, pointLabelParent, kItemPoolStart);
    pool(m_BadgeParts, pointBadgeTemplate, pointBadgeParent, kItemPoolStart);
    pool(m_FieldParts, Live(fieldIconTemplate) ? fieldIconTemplate->get_gameObject() : Ref<GameObject>(),
         Live(fieldPicture) ? fieldPicture->get_transform() : Ref<Transform>(), kIconPoolStart);
    pool(m_RoomParts, Live(roomIconTemplate) ? roomIconTemplate->get_gameObject() : Ref<GameObject>(),
         Ref<Transform>(roomContent.Get()), kIconPoolStart);
    for (int32_t which = 0; which < 2; ++which)
        if (Ref<RectTransform> panel = which == 0 ? panelA : panelB; Live(panel))
            m_PanelPlaces[which] = PanelPlace{panel->get_anchoredPosition(), panel->get_anchorMin(), panel->get_anchorMax()};
    if (Live(unitList))
        unitList->EnsureInitialized();
    for (int32_t i = 0; i < 8 && i < LengthOf(staticTexts); ++i)
    {
        Ref<String> text = GameText::GetText(kStaticTexts[i]);
        if (i >= 6)
            text = GameText::ColorText(text, 1.0f, 232 / 255.0f, 193 / 255.0f, 1.0f);
        Write(At(staticTexts, i), text);
    }
    m_FieldHome = Live(fieldContent) ? fieldContent->get_parent() : Ref<Transform>();
    m_RoomHome = Live(roomViewport) ? roomViewport->get_parent() : Ref<Transform>();
    EventHub::Instance()->AddUnitValueListener(this);
    m_ListeningEntries = true;
    Win41View::Install(this);
}

void Win41Window::OnDestroy()
{
    if (Win41View::Find() == this)
        Win41View::Install(nullptr);
    StopMarkerTween();
    ListenWhileShown(false);
    StopHubListening<UnitValue>(m_ListeningEntries, &EventHub::RemoveUnitValueListener, this);
    UIWindow::OnDestroy();
}

void Win41Window::ListenWhileShown(bool on)
{
    if (on == m_ListeningShown)
        return;
    m_ListeningShown = on;
    if (on)
    {
        EventHub::Instance()->AddStateCodeListener(this);
        EventHub::Instance()->AddSceneRecordListener(this);
        return;
    }
    RemoveHubListener<System::Ref<SceneRecord>>(&EventHub::RemoveSceneRecordListener, this);
    RemoveHubListener<StateCode>(&EventHub::RemoveStateCodeListener, this);
}

// ---- Show and hide ----

void Win41Window::OnShow(bool shown)
{
    if (shown)
    {
        s_OpenedThisLogin = true;
        HideWalkMarkers();
    }
    OnShowChanged(shown);
}

void Win41Window::RefreshShownState()
{
    PlayerData* player = PlayerData::Instance();
    if (Live(portrait))
        portrait->set_sprite(NamedSprite(GameUtil::GetPortraitName(player->GetGender(), player->GetMainRoleTypeByte())));
    RebuildCategoryRoles();
    fieldScale = Live(fieldPicture) ? RectOfComponent(fieldPicture)->get_sizeDelta().x / kFieldUnits : 1.0f;
}

void Win41Window::OnShowChanged(bool shown)
{
    if (!shown)
    {
        // A drag cut off by the hide ends with it.
        dragging = false;
        ListenWhileShown(false);
        DisablePixelPerfect();
        return;
    }
    ListenWhileShown(true);
    RefreshShownState();
    const MapRow row = CurrentMapRow();
    sceneMode = HomeSceneManager::Instance()->GetSceneMode();
    BuildMaps(row);
    const int32_t mode = Win41Ctrl::Instance()->GetOpenMode();
    HomeSceneManager* home = HomeSceneManager::Instance();
    if (mode == 2 && home->HasMapFlag6())
        ShowAreaTab();
    else if (mode == 1 && home->HasMapFlag7())
        ShowWorldTab();
    else
        UIManager::Back();
}

void Win41Window::ShowWorldTab()
{
    PlayerMapMarker::Instance()->SetMode(1);
    Write(titleText, GameText::GetText(kTitleWorld));
    Shown(areaRoot, false);
    Shown(worldRoot, true);
    DisablePixelPerfect();
    Win12Ctrl::Instance()->SetNoticeFlag(0);
}

void Win41Window::ShowAreaTab()
{
    PlayerMapMarker::Instance()->SetMode(2);
    const bool first = HomeSceneManager::Instance()->HasMapFlag10();
    Shown(areaHeader1, first);
    Shown(areaHeader2, !first);
    Write(first ? areaHeaderName1 : areaHeaderName2, PlayerMapMarker::GetCurrentMapName());
    Write(titleText, GameText::GetText(kTitleArea));
    Shown(areaRoot, true);
    Write(unitListHeader, GameText::GetText(sceneMode == kSceneField ? kUnitsField : kUnitsRooms));
    if (Live(fieldContent))
        fieldContent->get_gameObject()->SetActive(sceneMode == kSceneField);
    Shown(roomRoot, sceneMode == kSceneRooms);
    Shown(worldRoot, false);
    RefreshUnitList(int32_t((sceneMode == kSceneRooms ? m_RoomIcons : m_FieldIcons).size()));
    DisablePixelPerfect();
}

void Win41Window::SwitchTab()
{
    const MapRow row = CurrentMapRow();
    HomeSceneManager* home = HomeSceneManager::Instance();
    if (PlayerMapMarker::Instance()->GetMode() == 2)
    {
        if (row.value13 != 0 && home->HasMapFlag7())
            ShowWorldTab();
        else
            GameUtil::ShowMessage(GameText::GetText(kNoWorldPoint), kMessageType);
        return;
    }
    if (home->HasMapFlag6())
        ShowAreaTab();
    else
        GameUtil::ShowMessage(GameText::GetText(kNoAreaMap), kMessageType);
}

void Win41Window::Close() { UIManager::Back(); }

void Win41Window::RefreshUnitList(int32_t count)
{
    if (!Live(unitList) || !ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*this) || PlayerMapMarker::Instance()->GetMode() != 2)
        return;
    unitList->SetCount(count);
    unitList->ScrollToIndex(0);
    unitList->RefreshItems();
}

void Win41Window::ScrollUnitListTo(int32_t index)
{
    if (!Live(unitList))
        return;
    unitList->ScrollToIndex(index);
    unitList->RefreshItems();
}

void Win41Window::OnSceneState(int32_t code)
{
    if (code == 5 || code == 6 || code == 8)
        UIManager::BackToMain();
}

void Win41Window::Update()
{
    if (PlayerMapMarker::Instance()->GetMode() == 2)
        UpdatePlayerMarker();
    // A panel shown stays clear of the labels also when the map or the panel moved since the
    // selection placed it (the picture re-centred, a role tapped in the panel, a layout pass).
    KeepPanelsClearOfLabels();
}

void Win41Window::RebuildCategoryRoles() { Win41Ctrl::Instance()->RebuildCategoryRoles(); }

void Win41Window::BuildMaps(const MapRow& row)
{
    BuildAreaMap(row);
    if (row.value13 != 0)
        BuildWorldMap(row.value13);
}

void Win41Window::ClearWorldMap(bool backToMain)
{
    for (int32_t layout : {2, 1})
    {
        std::vector<LiveIcon>& icons = IconsOf(layout);
        for (LiveIcon& icon : icons)
            ReleaseIcon(layout, icon);
        icons.clear();
    }
    for (MapPointItem& item : m_Points)
    {
        ReleasePointItem(item);
        item.Clear();
    }
    m_Points.clear();
    if (backToMain)
        UIManager::BackToMain();
}

void Win41Window::StopMarkerTween()
{
    if (m_MarkerTween.Get())
    {
        Ref<Tweening::Sequence> tween = m_MarkerTween;
        m_MarkerTween = nullptr;
        tween->Kill(false);
    }
}

// ---- The area map ----

void Win41Window::HideWalkMarkers()
{
    ShownOf(fieldWalkMarker, false);
    ShownOf(roomWalkMarker, false);
}

void Win41Window::BuildAreaMap(const MapRow& row)
{
    try
    {
        if (sceneMode == kSceneField)
            BuildFieldMap(row);
        else if (sceneMode == kSceneRooms)
            BuildRoomGrid();
    }
    catch (const std::exception& e)
    {
        GAME_LOG1(String::New(std::string("Win41View: the area map failed: ") + e.what()));
    }
}

void Win41Window::AddIcon(const MapEntry& entry, int32_t layout, Vector2 offset)
{
    PartPool& parts = layout == 2 ? m_RoomParts : m_FieldParts;
    Ref<GameObject> part = parts.Take();
    if (!Live(part))
        return;
    part->get_transform()->set_localPosition(Vector3{0, 0, 0});
    part->get_transform()->set_localScale(Vector3{1, 1, 1});
    LiveIcon icon;
    icon.image = part->GetComponent<UI::Image>();
    MapUnitIcon& d = icon.data;
    static_cast<MapEntry&>(d) = entry;
    d.layout = layout;
    const Vector2 at = layout == 1 ? FieldIconPosition(entry.x, entry.z, fieldScale) + offset
                                   : Vector2{(entry.x - kRoomSize / 2) * (cellSize / kRoomSize) + offset.x,
                                             (entry.z - kRoomSize / 2) * (cellSize / kRoomSize) + offset.y};
    d.mapX = at.x;
    d.mapY = at.y;
    SetObjectName(part, String::Format(u"Unit{0}", int32_t(entry.id)));
    SetAnchored(Rect(part), at);
    if (entry.iconName.Get() && entry.iconName->get_Length() > 0 && Live(icon.image))
        icon.image->set_sprite(NamedSprite(entry.iconName));
    if (Live(icon.image))
        icon.image->set_color(Rgba(d.r, d.g, d.b, d.a));
    IconsOf(layout).push_back(icon);
}

void Win41Window::ReleaseIcon(int32_t layout, LiveIcon& icon)
{
    if (Live(icon.image))
    {
        icon.image->set_sprite(nullptr);
        (layout == 2 ? m_RoomParts : m_FieldParts).Give(icon.image->get_gameObject());
    }
    icon.image = nullptr;
}

void Win41Window::AddIcons(const std::vector<MapEntry>& entries, int32_t layout, Vector2 offset)
{
    for (const MapEntry& entry : entries)
        if (entry.iconName.Get() && entry.iconName->get_Length() > 0)
            AddIcon(entry, layout, offset);
}

void Win41Window::SortIcons(std::vector<LiveIcon>& icons)
{
    std::stable_sort(icons.begin(), icons.end(),
                     [](const LiveIcon& a, const LiveIcon& b) { return CompareIconsBySortKey(a.data, b.data) < 0; });
}

void Win41Window::BuildFieldMap(const MapRow& row)
{
    if (Live(fieldPicture))
        TextureLoader::LoadToImage(String::Format(FieldPictureFormat(), int32_t(row.kind)), fieldPicture, true, nullptr);
    for (LiveIcon& icon : m_FieldIcons)
        ReleaseIcon(1, icon);
    m_FieldIcons.clear();
    if (const auto units = SceneUnitManager::Instance()->GetMapEntries())
    {
        AddIcons(*units, 1, Vector2{0, 0});
        if (const auto objects = SceneObjectManager::Instance()->GetMapEntries())
            AddIcons(*objects, 1, Vector2{0, 0});
        SortIcons(m_FieldIcons);
    }
    if (Live(playerArrow))
        playerArrow->SetAsLastSibling();
    if (Live(fieldTopObject))
        fieldTopObject->SetAsLastSibling();
    RefreshUnitList(int32_t(m_FieldIcons.size()));
    UpdatePlayerMarker();
    CenterOnPlayer();
}

void Win41Window::BuildRoomGrid()
{
    cellSize = Live(roomCellTemplate) ? RectOfComponent(roomCellTemplate)->get_sizeDelta().x : 0;
    std::vector<RoomRecord> records;
    if (Ref<System::Dictionary<uint16_t, IdBytesRow>> rooms = ConfigTables::HomeSpawnRows(); rooms.Get())
        for (const auto& entry : *rooms)
            records.push_back(RoomRecord{entry.Value.id, entry.Value.value2, entry.Value.value4, entry.Value.value5});
    const RoomGrid grid = LayoutRooms(records, cellSize);
    smallestRoom = grid.smallest;
    largestRoom = grid.largest;
    for (int32_t i = 0; i < int32_t(m_RoomCells.size()); ++i)
    {
        const Ref<UI::RawImage>& cell = m_RoomCells[size_t(i)];
        if (!Live(cell))
            continue;
        const RoomCell& place = grid.cells[size_t(i)];
        if (!place.shown)
        {
            ShownOf(cell, false);
            continue;
        }
        TextureLoader::LoadToImage(String::Format(kRoomPictureFormat, int32_t(place.pictureKind)), cell, true, nullptr);
        cell->get_transform()->set_localEulerAngles(Vector3{0, 0, place.angle});
        SetAnchored(RectOfComponent(cell), place.position);
        cell->get_transform()->SetAsFirstSibling();
    }
    if (Live(roomContent))
        roomContent->set_sizeDelta(grid.contentSize);
    for (LiveIcon& icon : m_RoomIcons)
        ReleaseIcon(2, icon);
    m_RoomIcons.clear();
    const Vector2 offset{cellSize, cellSize};
    if (const auto units = SceneUnitManager::Instance()->GetMapEntries())
        AddIcons(*units, 2, offset);
    if (const auto objects = SceneObjectManager::Instance()->GetMapEntries())
        AddIcons(*objects, 2, offset);
    if (!m_RoomIcons.empty())
    {
        SortIcons(m_RoomIcons);
        // The smallest sort key is drawn on top.
        for (auto it = m_RoomIcons.rbegin(); it != m_RoomIcons.rend(); ++it)
            if (Live(it->image))
                it->image->get_transform()->SetAsLastSibling();
        if (Live(roomPlayerMarker))
            roomPlayerMarker->SetAsLastSibling();
    }
    RefreshUnitList(int32_t(m_RoomIcons.size()));
    UpdatePlayerMarker();
    CenterOnPlayer();
}

void Win41Window::UpdatePlayerMarker()
{
    PlayerMapMarker* view = PlayerMapMarker::Instance();
    Ref<RectTransform> marker;
    if (sceneMode == kSceneField)
    {
        marker = playerArrow;
        const Vector2 p = view->GetPlayerMapPosition();
        SetAnchored(marker, Vector2{p.x * fieldScale, p.y * fieldScale});
    }
    else if (sceneMode == kSceneRooms)
    {
        marker = roomPlayerMarker;
        SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
        if (actor == nullptr || !Live(marker))
            return;
        const Vector2 target = RoomIconPosition(actor->GetX(), actor->GetZ(), cellSize);
        const Vector2 now = marker->get_anchoredPosition();
        const float dx = now.x - target.x, dy = now.y - target.y;
        if (dx * dx + dy * dy < 1e-10f || dragging)
            return;
        marker->set_anchoredPosition(target);
    }
    if (!Live(marker))
        return;
    const float contentAngle = Live(fieldContent) ? fieldContent->get_eulerAngles().z : 0;
    marker->set_eulerAngles(Vector3{0, 0, view->GetHeading() + contentAngle});
}

void Win41Window::CenterOnPlayer()
{
    const bool field = sceneMode == kSceneField;
    Ref<RectTransform> content = field ? fieldContent : roomContent;
    Ref<RectTransform> viewport = field ? fieldViewport : roomViewport;
    Ref<RectTransform> marker = field ? playerArrow : roomPlayerMarker;
    if (!Live(content) || !Live(viewport) || !Live(marker))
        return;
    const ZorvoEngine::Rect r = viewport->get_rect();
    const Vector2 centre{r.get_x() + r.get_width() / 2, r.get_y() + r.get_height() / 2};
    content->set_anchoredPosition(Win41View::CenterOnPlayer(marker->get_anchoredPosition(), content->get_localEulerAngles().z,
                                                 PlayerMapMarker::Instance()->GetScale(), centre));
}

void Win41Window::OnEvent(const UnitValue& value)
{
    const uint64_t v = uint32_t(value.value);
    const uint64_t packed = (v & 0xFF) | (uint64_t(value.unitId) << 16) | (((v >> 8) & 0xFF) << 32) | (((v >> 16) & 0xFF) << 40);
    OnSceneEntryChanged(packed);
}

void Win41Window::OnSceneEntryChanged(uint64_t packed)
{
    const uint16_t id = uint16_t(packed >> 16);
    if (id == 0)
        return;
    const uint8_t source = uint8_t(packed & 0xFF);
    const bool visible = ((packed >> 40) & 1) != 0;
    const int32_t layout = sceneMode == kSceneField ? 1 : 2;
    std::vector<LiveIcon>& icons = IconsOf(layout);
    for (int32_t i = int32_t(icons.size()) - 1; i >= 0; --i)
    {
        LiveIcon& icon = icons[size_t(i)];
        if (icon.data.source != source || icon.data.id != id)
            continue;
        if (Live(icon.image) && icon.image->get_gameObject()->get_activeSelf() != visible)
            icon.image->get_gameObject()->SetActive(visible);
        uint8_t rgba[4];
        Ref<String> name = SceneUnitManager::GetIconFor(SceneUnitManager::Instance()->GetUnit(id), rgba);
        const bool same = name.Get() && icon.data.iconName.Get() && name->ToUtf8() == icon.data.iconName->ToUtf8();
        if (!same)
        {
            icon.data.iconName = name;
            if (name.Get() && name->get_Length() > 0 && Live(icon.image))
                icon.image->set_sprite(NamedSprite(name));
        }
        icon.data.r = rgba[0], icon.data.g = rgba[1], icon.data.b = rgba[2], icon.data.a = rgba[3];
        if (Live(icon.image))
            icon.image->set_color(Rgba(rgba[0], rgba[1], rgba[2], rgba[3]));
        if (!name.Get() || name->get_Length() == 0)
        {
            ReleaseIcon(layout, icon);
            icons.erase(icons.begin() + i);
        }
        RefreshUnitList(int32_t(icons.size()));
        return;
    }
    if (visible)
    {
        const MapEntry entry = SceneUnitManager::Instance()->GetMapEntry(id);
        if (entry.iconName.Get() && entry.iconName->get_Length() > 0)
            AddIcon(entry, layout, layout == 2 ? Vector2{cellSize, cellSize} : Vector2{0, 0});
    }
    RefreshUnitList(int32_t(icons.size()));
}

const MapUnitIcon* Win41Window::GetUnitIcon(int32_t i) const
{
    if (sceneMode != kSceneField && sceneMode != kSceneRooms)
        return nullptr;
    const std::vector<LiveIcon>& icons = CurrentIcons();
    return i >= 0 && i < int32_t(icons.size()) ? &icons[size_t(i)].data : nullptr;
}

int32_t Win41Window::UnitIconCount() const { return int32_t(CurrentIcons().size()); }

Ref<UI::Image> Win41Window::UnitIconImage(int32_t layout, int32_t i) const
{
    const std::vector<LiveIcon>& icons = layout == 2 ? m_RoomIcons : m_FieldIcons;
    return i >= 0 && i < int32_t(icons.size()) ? icons[size_t(i)].image : Ref<UI::Image>();
}

Ref<UI::RawImage> Win41Window::RoomCellImage(int32_t i) const
{
    return i >= 0 && i < int32_t(m_RoomCells.size()) ? m_RoomCells[size_t(i)] : Ref<UI::RawImage>();
}

bool Win41Window::IsRoomCellShown(int32_t i) const
{
    Ref<UI::RawImage> cell = RoomCellImage(i);
    return Live(cell) && cell->get_gameObject()->get_activeSelf();
}

void Win41Window::OnUnitRowClicked(uint8_t source, uint16_t id, float x, float y)
{
    Ref<RectTransform> marker = sceneMode == kSceneField ? fieldWalkMarker : roomWalkMarker;
    if (Live(marker))
    {
        marker->set_anchoredPosition(Vector2{x, y});
        marker->get_gameObject()->SetActive(true);
    }
    PlayerData::Instance()->WalkTo(HomeSceneManager::Instance()->GetSceneId(), source, id, nullptr, true, 0, 0, 0, 2.5f);
}

// ---- The world map ----

Ref<UI::RawImage> MapPointItem::Picture() const { return ChildComponent<UI::RawImage>(nameGroup, u"Picture"); }
Ref<UI::Text> MapPointItem::NameText() const { return ChildComponent<UI::Text>(nameGroup, u"Name"); }
Ref<GameObject> MapPointItem::LockObject() const { return ChildObject(nameGroup, u"Lock"); }

void MapPointItem::Setup(const Win41Row& row, bool locked, int32_t i, const Ref<UI::Button>& b, const Ref<GameObject>& names,
                         const Ref<GameObject>& l, bool notice, float labelOffsetY, float badgeOffsetY, const Ref<GameObject>& side)
{
    index = i;
    button = b;
    nameGroup = names;
    label = l;
    badge = side;
    nameColor = GameUtil::GetMapNameColor(row.id);
    Ref<UI::RawImage> picture = Picture();
    pictureColor = Live(picture) ? picture->get_color() : ZorvoEngine::Color{1, 1, 1, 1};
    if (Live(button))
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([i] { Win41Ctrl::Instance()->Select(i, true); }));
    if (Live(picture))
        TextureLoader::LoadToImage(String::Format(Win41Window::kPointPictureFormat, int32_t(row.value2)), picture, true, nullptr);
    const MapRow map = ConfigTables::GetMapRow(row.id);
    Write(NameText(), GameText::GetText(int32_t(row.value10)));
    position = Vector2{float(row.value3.first) / 1000.0f, float(row.value3.second) / 1000.0f};
    SetAnchored(RectOfComponent(button), position);
    SetAnchored(Rect(nameGroup), position);
    Shown(label, false);
    if (locked)
        ShowLocked();
    else
    {
        ShowNormal();
        if (notice && row.value8 == 1)
        {
            SetAnchored(Rect(label), Vector2{position.x, position.y + labelOffsetY});
            Shown(label, true);
            Ref<UI::Text> text = Live(label) ? label->GetComponent<UI::Text>() : Ref<UI::Text>();
            if (Live(text))
                text->set_text(GameText::GetText(int32_t(row.value9)));
            else
                GAME_LOG1(String::New("Win41View: the label of point " + std::to_string(row.id) + " has no text"));
        }
    }
    Ref<UI::Image> sideImage = ChildComponent<UI::Image>(badge, u"SideImage");
    Ref<UI::Text> sideText = ChildComponent<UI::Text>(badge, u"SideText");
    if (Live(sideImage))
        sideImage->set_sprite(nullptr);
    Write(sideText, String::Empty());
    Shown(badge, false);
    if (!map.IsContested())
        return;
    const Win118Entry holder = Win118Ctrl::Instance()->GetEntryBySceneId(row.id);
    if (!holder.HasHolder())
        return;
    SetAnchored(Rect(badge), Vector2{position.x, position.y + badgeOffsetY});
    Shown(badge, true);
    Write(sideText, GameUtil::GetSideHolderText(holder.HolderFlag, holder.HolderName));
    if (Live(sideImage))
        sideImage->set_sprite(SpriteObject(GameUtil::GetSideSprite(holder.HolderFlag)));
    if (Ref<RectTransform> back = Rect(badge); Live(back) && Live(sideText) && Live(sideImage))
    {
        const float width = sideText->get_preferredWidth() + RectOfComponent(sideImage)->get_sizeDelta().x + 8;
        back->set_sizeDelta(Vector2{width, back->get_sizeDelta().y});
    }
}

void MapPointItem::ShowLocked()
{
    const ZorvoEngine::Color grey = Rgba(kGrey, kGrey, kGrey, 255);
    if (Ref<UI::Text> name = NameText(); Live(name))
        name->set_color(grey);
    if (Ref<UI::RawImage> picture = Picture(); Live(picture))
        picture->set_color(grey);
    Shown(LockObject(), true);
}

void MapPointItem::ShowNormal()
{
    if (Ref<UI::Text> name = NameText(); Live(name))
        name->set_color(nameColor);
    if (Ref<UI::RawImage> picture = Picture(); Live(picture))
        picture->set_color(pictureColor);
    Shown(LockObject(), false);
}

void MapPointItem::Clear()
{
    if (Live(button))
        button->get_clickEvent()->RemoveAllListeners();
    button = nullptr;
    nameGroup = nullptr;
    label = nullptr;
    badge = nullptr;
}

void MapPointItem::OnClick() { Win41Ctrl::Instance()->Select(index, true); }

void Win41Window::ReleasePointItem(MapPointItem& item)
{
    item.ShowNormal();
    m_NameParts.Give(item.nameGroup);
    if (Live(item.button))
    {
        item.button->get_clickEvent()->RemoveAllListeners();
        m_ButtonParts.Give(item.button->get_gameObject());
    }
    m_LabelParts.Give(item.label);
    m_BadgeParts.Give(item.badge);
}

void Win41Window::BuildWorldMap(uint16_t currentPointId)
{
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    ctrl->RefreshLocks();
    if (Live(worldPicture))
        TextureLoader::LoadToImage(WorldMapPictureName(), worldPicture, true, nullptr);
    for (MapPointItem& item : m_Points)
    {
        ReleasePointItem(item);
        item.Clear();
    }
    m_Points.clear();
    const std::vector<Win41Row>& points = ctrl->GetPoints();
    const std::vector<bool>& locks = ctrl->GetLockFlags();
    const int32_t previous = ctrl->GetSelectedIndex();
    int32_t target = previous;
    const bool notice = Win12Ctrl::Instance()->GetNoticeFlag() != 0;
    const float labelOffsetY = Live(pointLabelTemplate) ? pointLabelTemplate->get_transform()->get_localPosition().y : 0;
    const float badgeOffsetY = Live(pointBadgeTemplate) ? Rect(pointBadgeTemplate)->get_anchoredPosition().y : 0;
    for (int32_t i = 0; i < int32_t(points.size()); ++i)
    {
        const Win41Row& row = points[size_t(i)];
        Ref<GameObject> button = m_ButtonParts.Take();
        Ref<GameObject> names = m_NameParts.Take();
        Ref<GameObject> label = m_LabelParts.Take();
        Ref<GameObject> badge = m_BadgeParts.Take();
        const int32_t id = row.id;
        SetObjectName(button, String::Format(u"Point{0}", id));
        SetObjectName(names, String::Format(u"PointName{0}", id));
        SetObjectName(label, String::Format(u"PointLabel{0}", id));
        SetObjectName(badge, String::Format(u"PointBadge{0}", id));
        for (const Ref<GameObject>& part : {button, names, label, badge})
            if (Live(part))
            {
                part->get_transform()->set_localPosition(Vector3{0, 0, 0});
                part->get_transform()->set_localScale(Vector3{1, 1, 1});
            }
        MapPointItem item;
        item.Setup(row, locks[size_t(i)], i, Live(button) ? button->GetComponent<UI::Button>() : Ref<UI::Button>(), names, label,
                   notice, labelOffsetY, badgeOffsetY, badge);
        m_Points.push_back(item);
        if (previous == -1 && row.id == currentPointId)
            target = i;
    }
    ShownOf(selectionMarker, false);
    ctrl->Select(target, previous != -1);
}

void Win41Window::OnEvent(const Ref<SceneRecord>& record)
{
    if (const auto* selection = dynamic_cast<const MapPointSelection*>(record.Get()))
        ApplySelection(*selection);
}

void Win41Window::ApplySelection(const MapPointSelection& selection)
{
    StopMarkerTween();
    SetAnchored(selectionMarker, selection.GetMarkerPosition());
    if (Live(selectionGraphic))
        selectionGraphic->get_transform()->SetAsLastSibling();
    if (selection.index < 0 || selection.index >= int32_t(m_Points.size()))
        return;
    // The point chosen, its details shown, has nothing more to show: it takes no taps until another
    // point is chosen (a locked one still says why it cannot be).
    for (MapPointItem& point : m_Points)
        if (Live(point.button))
            Game::Ui::ShowChosen(point.button, !(point.index != selection.index || !selection.GetShowDetails() || selection.IsLocked()));
    // A point without a destination (the map the player stands on) has nowhere to travel to: the
    // travel buttons of its panels take no taps there.
    const bool travels = selection.GetRow().value7 != 0;
    for (int32_t label : {kTravelLabelA, kTravelLabelB})
        if (Ref<UI::Button> travel = Ui::ButtonOfPart(At(staticTexts, label)); Live(travel))
            Game::Ui::SwitchControl(Ref<UI::Selectable>(travel.Get()), travels);
    MapPointItem& item = m_Points[size_t(selection.index)];
    if (selection.IsLocked())
    {
        ShownOf(selectionMarker, false);
        ShownOf(panelA, false);
        ShownOf(panelB, false);
        item.ShowLocked();
    }
    else
    {
        ShownOf(selectionMarker, true);
        item.ShowNormal();
        const MapRow map = selection.GetMapRow();
        const float markerX = selection.GetMarkerPosition().x;
        if (map.IsContested())
        {
            ShownOf(infoText, false);
            ShowCategoryPanel(selection.GetShowDetails(), selection.GetRow().value6, markerX);
        }
        else
        {
            Write(infoText, GameText::GetTextWith(kPointInfo, int32_t(selection.GetRow().value4),
                                           int32_t(selection.GetRow().value5)));
            ShownOf(infoText, true);
            ShowMapRolePanel(selection.GetShowDetails(), map, markerX);
        }
    }
    CenterWorldMapOnMarker();
    KeepPanelsClearOfLabels();
    StartMarkerBounce();
}

std::vector<Ref<GameObject>> Win41Window::MapLabelsShown() const
{
    std::vector<Ref<GameObject>> parts;
    const auto add = [&parts](const Ref<GameObject>& part) {
        if (Live(part) && part->get_activeInHierarchy())
            parts.push_back(part);
    };
    for (const MapPointItem& point : m_Points)
    {
        if (Live(point.button))
            add(point.button->get_gameObject());
        if (Ref<UI::Text> name = point.NameText(); Live(name))
            add(name->get_gameObject());
        add(point.label);
    }
    if (Live(selectionMarker))
        add(selectionMarker->get_gameObject());
    return parts;
}

std::vector<Ref<GameObject>> Win41Window::DetailPanelsShown() const
{
    std::vector<Ref<GameObject>> panels;
    for (const Ref<RectTransform>& panel : {panelA, panelB})
        if (Live(panel) && panel->get_gameObject()->get_activeInHierarchy())
            panels.push_back(panel->get_gameObject());
    return panels;
}

void Win41Window::KeepPanelsClearOfLabels()
{
    namespace Order = Ui::DrawOrder;
    const std::vector<Ref<GameObject>> panels = DetailPanelsShown();
    if (panels.empty())
        return;
    Order::ScreenBox view;
    if (!Live(worldViewport) || !Order::RectOnScreen(worldViewport->get_gameObject(), view))
        return;
    std::vector<Order::ScreenBox> labels;
    for (const Ref<GameObject>& part : MapLabelsShown())
        if (Order::ScreenBox box; Order::RectOnScreen(part, box))
            labels.push_back(box);
    for (const Ref<GameObject>& part : panels)
    {
        Ref<RectTransform> panel = System::As<RectTransform>(part->get_transform());
        Order::ScreenBox box;
        const float height = Live(panel) ? panel->get_rect().m_Height : 0;
        if (height <= 0 || !Order::RectOnScreen(part, box) || box.bottom <= box.top)
            continue;
        const Order::ScreenMove move = Order::MoveClearOf(box, labels, view);
        if (move.x == 0 && move.y == 0)
            continue;
        // Pixels to the panel's own units (its canvas's scale); the screen's y runs down.
        const double perUnit = (box.bottom - box.top) / height;
        const Vector2 at = panel->get_anchoredPosition();
        panel->set_anchoredPosition(Vector2{at.x + float(move.x / perUnit), at.y - float(move.y / perUnit)});
    }
}

void Win41Window::PlacePanel(const Ref<RectTransform>& panel, int32_t which, float markerX)
{
    if (!Live(panel))
        return;
    const PanelPlace& saved = m_PanelPlaces[which];
    if (markerX > 0)
    {
        // The point lies on the right half: the panel is mirrored to the left edge.
        panel->set_anchorMin(Vector2{0, saved.anchorMin.y});
        panel->set_anchorMax(Vector2{0, saved.anchorMax.y});
        panel->set_anchoredPosition(Vector2{-saved.position.x, saved.position.y});
        return;
    }
    panel->set_anchorMin(saved.anchorMin);
    panel->set_anchorMax(saved.anchorMax);
    panel->set_anchoredPosition(saved.position);
}

void Win41Window::FillRolePanel(const std::vector<uint16_t>& roles, const Ref<System::Array<Ref<UI::Image>>>& frames,
                                const Ref<System::Array<Ref<UI::Image>>>& icons, const Ref<System::Array<Ref<UI::Image>>>& grades,
                                const Ref<GameObject>& list, const Ref<UI::Text>& noRoles)
{
    const int32_t slots = LengthOf(frames);
    const int32_t n = int32_t(roles.size());
    for (int32_t i = 0; i < n && i < slots; ++i)
    {
        const RoleRow row = ConfigTables::GetRoleRow(roles[size_t(i)]);
        Ref<UI::Image> frame = At(frames, i);
        if (row.id == 0)
        {
            ShownOf(frame, false);
            continue;
        }
        const int32_t grade = int32_t(row.grade) + 1;
        if (Live(frame))
            frame->set_sprite(SpriteObject(GameUtil::GetQualitySprite(grade)));
        if (Ref<UI::Image> icon = At(icons, i); Live(icon))
            icon->set_sprite(SpriteObject(GameUtil::GetRoleIcon(roles[size_t(i)])));
        if (Ref<UI::Image> badge = At(grades, i); Live(badge))
            badge->set_sprite(SpriteObject(GameUtil::GetOffsetSprite(grade)));
        ShownOf(frame, true);
    }
    if (n > 0)
    {
        Shown(list, true);
        ShownOf(noRoles, false);
        for (int32_t i = n; i < slots; ++i)
            ShownOf(At(frames, i), false);
        return;
    }
    Shown(list, false);
    ShownOf(noRoles, true);
}

void Win41Window::ShowCategoryPanel(bool showDetails, uint8_t category, float markerX)
{
    ShownOf(panelA, showDetails);
    ShownOf(panelB, false);
    PlacePanel(panelA, 0, markerX);
    std::vector<uint16_t> roles;
    if (category != 0)
        if (const std::vector<uint16_t>* list = Win41Ctrl::Instance()->GetCategoryRoles(category))
            roles = *list;
    FillRolePanel(roles, panelAFrames, panelAIcons, panelAGrades, panelAList, panelANoRoles);
}

void Win41Window::ShowMapRolePanel(bool showDetails, const MapRow& row, float markerX)
{
    ShownOf(panelB, showDetails);
    ShownOf(panelA, false);
    PlacePanel(panelB, 1, markerX);
    std::vector<uint16_t> roles;
    if (row.value9.Get())
        for (int32_t i = 0; i < row.value9->GetLength(); ++i)
            roles.push_back(uint16_t((*row.value9)[i]));
    // The row's array has a fixed length: the zeros after its last role pad it.
    while (!roles.empty() && roles.back() == 0)
        roles.pop_back();
    FillRolePanel(roles, panelBFrames, panelBIcons, panelBGrades, panelBList, panelBNoRoles);
}

void Win41Window::CenterWorldMapOnMarker()
{
    Ref<RectTransform> picture = RectOfComponent(worldPicture);
    if (!Live(picture) || !Live(worldViewport) || !Live(selectionMarker))
        return;
    const ZorvoEngine::Rect view = worldViewport->get_rect();
    picture->set_anchoredPosition(Win41View::CenterWorldMapOnMarker(picture->get_sizeDelta(), Vector2{view.get_width(), view.get_height()},
                                                                    selectionMarker->get_anchoredPosition()));
}

void Win41Window::StartMarkerBounce()
{
    if (!Live(selectionMarker))
        return;
    const Vector2 at = selectionMarker->get_anchoredPosition();
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    sequence->Pause();
    sequence->SetLoops(-1);
    sequence->SetAutoKill(false);
    sequence->Append(TweenAnchoredPositionTo(selectionMarker, Vector2{at.x, at.y + kMarkerRise}, kBounceSeconds, false));
    sequence->Append(TweenAnchoredPositionTo(selectionMarker, at, kBounceSeconds, false));
    System::WeakRef<Win41Window> weak = Ref<Win41Window>(this);
    Tweening::Sequence* raw = sequence.Get();
    sequence->OnKill(Tweening::TweenCallback::New([weak, raw] {
        if (Ref<Win41Window> self = weak.Lock(); self.Get() && self->m_MarkerTween.Get() == raw)
            self->m_MarkerTween = nullptr;
    }));
    sequence->Play();
    m_MarkerTween = sequence;
}

void Win41Window::HideDetailPanels()
{
    ShownOf(panelA, false);
    ShownOf(panelB, false);
}

void Win41Window::OnRoleIconClicked(int32_t i) { Win41Ctrl::Instance()->ShowCategoryRole(i); }
void Win41Window::OnMapRoleIconClicked(int32_t i) { Win41Ctrl::Instance()->ShowMapRole(i); }
void Win41Window::OnTravelClicked() { Win41Ctrl::Instance()->Travel(); }

// ---- Lent to the main window ----

void Win41Window::LendPanels(const Ref<Transform>& anchor, float scale)
{
    const Vector3 scaled{scale, scale, scale};
    if (Live(fieldContent))
    {
        fieldContent->SetParent(anchor, false);
        fieldContent->set_localPosition(Vector3{0, 0, 0});
        fieldContent->set_localScale(scaled);
        fieldContent->get_gameObject()->SetActive(false);
    }
    if (Live(roomViewport))
    {
        roomViewport->SetParent(anchor, false);
        roomViewport->set_localPosition(Vector3{-318, -236, 0});
        roomViewport->set_localScale(scaled);
    }
    m_Lent = true;
    RefreshShownState();
    sceneMode = HomeSceneManager::Instance()->GetSceneMode();
    BuildAreaMap(CurrentMapRow());
    if (Live(fieldContent))
        fieldContent->get_gameObject()->SetActive(sceneMode == kSceneField);
    if (Live(roomViewport))
        roomViewport->get_gameObject()->SetActive(sceneMode == kSceneRooms);
    Shown(hiddenWhenLent1, false);
    Shown(hiddenWhenLent2, false);
}

void Win41Window::ReturnPanels()
{
    if (Live(fieldContent))
    {
        fieldContent->SetParent(m_FieldHome, false);
        fieldContent->set_localPosition(Vector3{0, 0, 0});
        fieldContent->set_localScale(Vector3{1, 1, 1});
        fieldContent->get_gameObject()->SetActive(false);
    }
    if (Live(roomViewport))
    {
        roomViewport->SetParent(m_RoomHome, false);
        roomViewport->set_localPosition(Vector3{30, 32, 0});
        roomViewport->set_localScale(Vector3{1, 1, 1});
    }
    m_Lent = false;
}
} // namespace Game
