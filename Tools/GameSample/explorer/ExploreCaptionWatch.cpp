#include "Tools/GameSample/explorer/ExploreCaptionWatch.h"

#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreCaptions.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace GameExplore
{
namespace CaptionRead
{
using System::Ref;
using ZorvoEngine::GameObject;

bool Enabled(const Ref<ZorvoEngine::Behaviour>& b) { return b.Get() && !Game::IsDead(b.Get()) && ZorvoEngine::BehaviourAPI::get_enabled(b); }

bool BoxOf(const Ref<GameObject>& o, DrawnPart& part)
{
    std::string why;
    ios::Point low, high;
    if (!GameWalk::ScreenRect(o, low, high, why))
        return false;
    part.left = low.x, part.top = low.y, part.right = high.x, part.bottom = high.y;
    return true;
}

// The part cut to the box (a list's edges); false when nothing of it is left.
bool CutTo(DrawnPart& part, const DrawnPart& box)
{
    part.left = std::max(part.left, box.left), part.right = std::min(part.right, box.right);
    part.top = std::max(part.top, box.top), part.bottom = std::min(part.bottom, box.bottom);
    return part.right > part.left && part.bottom > part.top;
}

// Where a text's letters lie: its rectangle on the screen, the letters placed in it by their width
// and height and the text's alignment.
bool LettersOf(const Ref<ZorvoEngine::UI::Text>& text, const Ref<GameObject>& o, DrawnPart& letters)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(o->get_transform().Get()));
    DrawnPart box;
    if (!rect || !BoxOf(o, box))
        return false;
    const ZorvoEngine::Rect full = rect->get_rect();
    const float rx = full.m_XMin, ry = full.m_YMin, rw = full.m_Width, rh = full.m_Height;
    if (rw <= 0 || rh <= 0)
        return false;
    const float w = std::min(text->get_preferredWidth(), rw), h = std::min(text->get_preferredHeight(), rh);
    const int32_t across = text->get_alignment() % 3, down = text->get_alignment() / 3;
    const float x0 = across == 0 ? rx : across == 1 ? rx + (rw - w) / 2 : rx + rw - w;
    const float yTop = down == 0 ? ry + rh : down == 1 ? ry + (rh + h) / 2 : ry + h;
    const double sx = (box.right - box.left) / rw, sy = (box.bottom - box.top) / rh;
    letters.left = box.left + (x0 - rx) * sx;
    letters.right = letters.left + w * sx;
    letters.top = box.top + (ry + rh - yTop) * sy;
    letters.bottom = letters.top + h * sy;
    return w > 0 && h > 0;
}
} // namespace CaptionRead

bool CutToListEdges(const Ref<ZorvoEngine::Transform>& part, DrawnPart& box)
{
    using namespace ZorvoEngine::UI;
    using namespace CaptionRead;
    for (Ref<ZorvoEngine::Transform> t = part.Get() ? part->get_parent() : nullptr; t.Get() && !Game::IsDead(t.Get()); t = t->get_parent())
    {
        const Ref<GameObject> o = t->get_gameObject();
        DrawnPart edges;
        if ((Enabled(Ref<ZorvoEngine::Behaviour>(o->GetComponent<Rect2DMask>().Get())) ||
             Enabled(Ref<ZorvoEngine::Behaviour>(o->GetComponent<Mask>().Get()))) &&
            BoxOf(o, edges) && !CutTo(box, edges))
            return false;
    }
    return true;
}

std::string CaptionCoveredIn(int32_t window, const Ref<GameObject>& root)
{
    using namespace ZorvoEngine::UI;
    using namespace CaptionRead;
    std::vector<ShownCaption> captions;
    std::vector<DrawnPart> images;
    DrawnPart screen;
    screen.left = screen.top = -1e9, screen.right = screen.bottom = 1e9;
    int32_t order = 0;
    const std::function<void(const Ref<ZorvoEngine::Transform>&, DrawnPart, DrawnPart)> walk = [&](const Ref<ZorvoEngine::Transform>& t, DrawnPart clip,
                                                                                                  DrawnPart holder) {
        Ref<GameObject> o = t->get_gameObject();
        // A battle's floating texts pass over the window as they rise: the check of floating texts
        // judges them against the interface (ExploreFloats.h).
        if (!o.Get() || Game::IsDead(o.Get()) || !o->get_activeSelf() || o->GetComponent<Game::BattlePopup>())
            return;
        const int32_t at = order++;
        const std::string name = std::to_string(window) + "/" + GameExplore::NameOf(o);
        // A list's edges cut what lies in it.
        DrawnPart edges;
        if ((Enabled(Ref<ZorvoEngine::Behaviour>(o->GetComponent<Rect2DMask>().Get())) ||
             Enabled(Ref<ZorvoEngine::Behaviour>(o->GetComponent<Mask>().Get()))) &&
            BoxOf(o, edges) && !CutTo(clip, edges))
            return;
        Ref<Text> text = o->GetComponent<Text>();
        if (Enabled(Ref<ZorvoEngine::Behaviour>(text.Get())) && text->get_color().a >= 0.05f)
        {
            const Ref<System::String> words = text->get_text();
            std::string said = words.Get() ? words->ToUtf8() : std::string();
            ShownCaption c{name, said, {}, holder};
            c.laidOut.order = at;
            if (said.find_first_not_of(" \t\n") != std::string::npos && LettersOf(text, o, c.laidOut) && CutTo(c.laidOut, clip))
                captions.push_back(std::move(c));
        }
        Ref<Image> image = o->GetComponent<Image>();
        const size_t index = images.size();
        bool shown = false;
        if (Enabled(Ref<ZorvoEngine::Behaviour>(image.Get())) && image->get_color().a >= 0.05f)
        {
            DrawnPart p;
            p.name = name;
            p.order = at;
            p.alpha = image->get_color().a;
            p.control = (HasReceiver<IPointerClickReceiver>(o) || HasReceiver<IPointerDownReceiver>(o)) && GameWalk::TakesInput(o);
            shown = BoxOf(o, p) && CutTo(p, clip);
            if (shown)
            {
                holder = p;
                images.push_back(std::move(p));
            }
        }
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); child.Get() && !Game::IsDead(child.Get()))
                walk(child, clip, holder);
        if (shown)
            images[index].end = order;
    };
    walk(root->get_transform(), screen, DrawnPart{});
    return CaptionCovered(captions, images);
}
} // namespace GameExplore
