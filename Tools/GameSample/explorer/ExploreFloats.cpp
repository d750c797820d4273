#include "Tools/GameSample/explorer/ExploreFloats.h"

#include "Tools/GameSample/explorer/ExploreNotices.h"

namespace GameExplore
{
std::string FloatUnderInterface(const std::vector<DrawnPart>& texts, const std::vector<DrawnPart>& controls)
{
    const DrawnPart *text = nullptr, *c = nullptr;
    if (!FirstOverControl(texts, controls, text, c))
        return {};
    return "a floating text under the interface: \"" + text->name + "\" goes under " + c->name + ", a control of a window in front of the battle";
}

std::string MapLabelUnderPanel(const std::vector<DrawnPart>& labels, const std::vector<DrawnPart>& panels)
{
    const DrawnPart *label = nullptr, *panel = nullptr;
    if (!FirstOverControl(labels, panels, label, panel))
        return {};
    return "a map label under a panel: " + label->name + " lies under " + panel->name + ", which hides it";
}

std::string HomeFigureUnderInterface(const std::vector<HomeFigurePart>& parts, const std::vector<DrawnPart>& controls)
{
    std::vector<DrawnPart> still;
    for (const HomeFigurePart& p : parts)
        if (p.still)
            still.push_back(p.part);
    const DrawnPart *part = nullptr, *c = nullptr;
    if (!FirstOverControl(still, controls, part, c))
        return {};
    return "a map figure under the interface: " + part->name + " stands under " + c->name + ", a control of a window in front of the home map";
}
} // namespace GameExplore
