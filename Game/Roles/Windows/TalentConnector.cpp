#include "Game/Foundation/EngineNames.h"
#include "Game/Roles/Windows/TalentConnector.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"

#include <cmath>

namespace Game
{
using namespace ViewWidgets;

void TalentConnector::Layout(const System::Ref<ZorvoEngine::UI::Image>& connector, int32_t siblingIndex, float fromPosition,
                             float toPosition, uint8_t cellSpacing)
{
    if (IsDead(connector.Get()))
        return;
    auto column = [](float position) {
        const float c = std::fabs(std::fmod(position, 4.0f));
        return c == 0.0f ? 4.0f : c;
    };
    const float colFrom = column(fromPosition);
    const float colTo = column(toPosition);
    System::Ref<ZorvoEngine::RectTransform> rect = connector->get_rectTransform();
    System::Ref<ZorvoEngine::Transform> parent = connector->get_transform()->get_parent();
    if (colFrom == colTo)
    {
        if (!IsDead(parent.Get()))
            parent->SetSiblingIndex(siblingIndex);
        SetSprite(connector, NamedSprite(kStraightSprite));
        rect->set_sizeDelta(Vector2{36, 56});
        rect->set_localPosition(Vector3{-17.6f, 21.8f, 0});
        rect->set_localScale(Vector3{1, 1, 1});
        return;
    }
    if (!IsDead(parent.Get()))
        parent->SetSiblingIndex(siblingIndex + 1);
    SetSprite(connector, NamedSprite(kBentSprite));
    const float rows = std::ceil(fromPosition / 4.0f) - std::ceil(toPosition / 4.0f);
    rect->set_sizeDelta(Vector2{cellSpacing * std::fabs(colFrom - colTo) + 17, rows * cellSpacing - 45});
    if (colFrom > colTo)
    {
        rect->set_localScale(Vector3{-1, 1, 1});
        rect->set_localPosition(Vector3{8.63f, 28, 0});
    }
    else
    {
        rect->set_localPosition(Vector3{-7.5f, 28, 0});
        rect->set_localScale(Vector3{1, 1, 1});
    }
}
} // namespace Game
