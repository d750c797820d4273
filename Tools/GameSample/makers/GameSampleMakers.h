#pragma once
// What the game sample's content cannot say as data, made for its descriptions (Content/):
//
//   {"make": "game-shader", "with": {"name": "Game/Lit", "kind": "lit" | "ground" | "unlit"}}
//       a GL ES 3 shader: "lit" the main texture times _Color lit by the main directional light and
//       the ambient light, "ground" the map's two ground layers (_Layer1, _Layer2, tiled by their
//       scales) mixed by the vertex colour's alpha and tinted by its colour, lit alike, "unlit" the
//       main texture times _Color as it is
//   {"make": "noise-texture", "with": {"name": "Grass", "size": 64, "color": [r, g, b], "vary": 30,
//                                      "seed": 1, "top": [r, g, b]}}
//       a tileable texture of the colour with seeded speckles of up to `vary` either way (and, with
//       "top", a gradient from the colour at the bottom to "top")
//   {"make": "swatch-texture", "with": {"name": "Props", "columns": 4, "colors": [[r, g, b], ...]}}
//       colour swatches of 16 pixels, row by row from the bottom; swatch i's centre is the texture
//       point the meshes below use for it
//   {"make": "ground-mesh", "with": {"name": "Ground_1", "size": 45, "cells": 30, "paths":
//                                    [[[x, z], ...], ...], "pathWidth": 3, "seed": 1}}
//       a flat square area (its centre at the origin) whose vertex colour's alpha is 1 on the
//       paths (polylines in the area's coordinates) and 0 elsewhere, with a seeded tint
//   {"make": "prop-mesh", "with": {"name": "Tree", "kind": "tree" | "pine" | "rock" | "house" |
//                                  "fence" | "banner" | "bush" | "tent", "columns": 4}}
//       a decoration standing on its origin, its parts on the swatches of the props' texture:
//       0 bark, 1 leaves, 2 dark leaves, 3 stone, 4 wall, 5 roof, 6 wood, 7 cloth
//   {"make": "grid-graph", "with": {"name": "NavGraph_101", "width": 135, "depth": 135,
//                                   "nodeSize": 1, "corner": [x, y, z], "obstacles": [rows],
//                                   "radii": {"display id": radius}}}
//       the path-finding kit's graph bytes as a text asset: a grid graph whose nodes are
//       walkable but within an obstacle's radius of a decoration row (positions in thousandths)
//   {"make": "named-table", "with": {"name": "IdBytesRow_101", "rowType": "IdBytesRow", "rows": [...]}}
//       a table file of the row type under another name (a map's own tables)
//   {"make": "character-texture", "with": {"name": "Texture1", "colors": {"skin": [r, g, b], ...}}}
//       the swatches of a character: skin, hair, armour, cloth, trim, shaft, blade, boots
//   {"make": "character-body", "with": {"mesh": "Part1Mesh", "name": "Part1", "shape": {...},
//                                       "build": {...}, "fields": {...}}}
//       a character's skinned body over the game characters' rig (Tools/AnimationData/
//       CharacterClips.h) of the shape ("size", the whole figure's factor; "height", "width",
//       "armLength", "legLength"), built as
//       "build" says ("bulk", "head", "headgear": helmet | hood | cap | band | crest, "weapon":
//       spear | glaive | sword | mace | fan, "skirt": none | short | long | robe, "pads"), and the
//       game's skinned part asset over it
//   {"make": "character-clips", "with": {"name": "Animator1", "shape": {...}}}
//       the shape's six clips, the controller over them and the game's animator holder "name"
//   {"make": "model-timing-table", "with": {"models": [{"id": 1, "shape": {...}}, ...]}}
//       the model timing table ("ModelTimingEntryRow"): per model one row per clip, keyed by the
//       clip's id, with its length in milliseconds and its strikes, as the clips carry them
// Each answers "as", "asset" and "list" of its "with" on the object it is named for. A file maker:
//   {"made": "@server/notice/notice1.png", "make": "notice-picture",
//    "with": {"width": 320, "height": 200, "top": [r, g, b], "bottom": [r, g, b], "marks": 1}}
//       a PNG picture the game downloads: a gradient from "bottom" to "top" in a light frame with
//       "marks" gold discs in a row across its middle

namespace Content
{
struct ContentMakers;
}

void AddGameSampleMakers(Content::ContentMakers& makers);
