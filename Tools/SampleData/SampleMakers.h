#pragma once
// What the samples' content cannot say as data, made for their descriptions: the UI sprites (a square
// of a colour with a darker rim, white for images to tint), the pictures' colour and alpha textures
// (a colour running from top to bottom, full alpha but for a darkened rim), textures of one colour and
// the sample humanoid's body mesh and rest pose, and a flag's grid mesh.
//
//   {"make": "ui-sprite", "with": {"name": "login_panel", "rim": 200, "as": "panel"}}
//       the texture "<name>_texture" (8 x 8, or "size" pixels square, filled white or with
//       "fill": [r, g, b], its rim "rim" / 255 of that) and the sprite "<name>" over it, named "as"
//       in references when given
//   {"make": "picture-textures", "with": {"name": "UI/Pictures/X", "top": [r, g, b], "bottom": [r, g, b]}}
//       the textures "<name>_color" and "<name>_alpha" (32 x 32)
//   {"make": "solid-texture", "with": {"name": "Texture1", "size": 4, "color": [r, g, b]}}
//       a texture of one colour
//   {"make": "humanoid-body", "with": {"mesh": "Part1Mesh", "name": "Part1", "fields": {...}}}
//       the sample humanoid's skinned body mesh over its eighteen bones and the game's skinned part
//       asset "<name>" over it (its bone indices, bone names and their parents' names; the rig's
//       root named "Skeleton"), with the part's other fields
//   {"make": "humanoid-rest-pose", "with": {"name": "Pose1"}}
//       the game's skeleton pose asset of the rig's rest places
//   {"make": "flag-mesh", "with": {"name": "Flag", "columns": 7, "rows": 5, "width": 1.2, "height": 0.9}}
//       a grid mesh of columns x rows vertices hanging down and right of its origin, facing -z (a
//       cloth's, pinned along its left edge)
//   {"make": "sample-shader", "with": {"name": "Sample-ProbeLit", "program": "probe-lit"}}
//       a shader of the sample's own by its program's name: unlit-color, lit-color, particle-spot,
//       ui-default, picture, probe-lit (SampleShaders.h), shadowed-lit (ShadowShaders.h)
//   {"make": "flare-spot", "with": {"name": "Sample-FlareSpot", "size": 32}}
//       a soft round white spot, its alpha and brightness falling off to the rim
//   {"make": "sample-light-probes", "with": {"name": "Sample-LightProbes"}}
//       the light-probe demo's baked probes (SampleLightProbes.h)
//   {"make": "sample-yard-navmesh", "with": {"name": "SampleYard"}}
//       the navigation demo's baked yard (SampleNavigationDemo.h)
//   {"make": "occlusion-data", "with": {"scene": "cell -10 -10 -10 10 10 10"}}
//       the scene settings with the occlusion data baked from a scene text (cells, portals and
//       objects, Tools/OcclusionBake/OcclusionBaker.h)
//   {"make": "sample-scene-clips"}
//       the animated quad's legacy clips "Rise", "Bob" and "Sway"
//   {"make": "sample-character-controller", "with": {"name": "CharacterController", "upper": "Upper", "lower": "Upper/Lower"}}
//       the three-bone character's clips "Idle" and "Move" over those bone paths and its controller
//       (from "Idle" to "Move" on the trigger "Go")
//   {"make": "sample-humanoid-walker", "with": {"name": "HumanoidController", "avatar": "humanoidAvatar", "clip": "humanoidWalk"}}
//       the sample humanoid's avatar and looping "Walk" clip (named "avatar" and "clip" in
//       references) and a controller playing the walk
//   {"make": "character-body-mesh", "with": {"name": "CharacterBody"}}, {"make": "humanoid-body-mesh", "with": {"name": ...}}
//       the three-bone character's skinned ribbon, the sample humanoid's skinned body alone
// Each answers "as", "asset" and "list" of its "with" on the object it is named for (the sprite, the
// texture, the part, the pose).

#include <nlohmann/json_fwd.hpp>

namespace Content
{
struct ContentMakers;
}

void AddSampleMakers(Content::ContentMakers& makers);

// What the sample humanoid's game objects take from its rig, as values of a description:
// "humanoidNodes", the children of its root (each rig node a game object of its name at its rest
// place, under its parent), and "humanoidBones", references to the rig's nodes in its order (the
// root, "/", first).
nlohmann::ordered_json SampleHumanoidValues();
