#pragma once
// The texture tool: converts PNG and JPEG files (optionally resized, with their mip levels) and decodes
// raw block-compressed data to PNG, all through the engine's own image code.
//
//   texture-tool in.png|in.jpg [--resize WxH] [--mips] [--to png|jpg] out
//   texture-tool --decode pvrtc4|etc1|dxt5 WxH raw out.png

#include <string>
#include <vector>

// Runs the tool on the arguments (without the program name). Returns 0 on success; otherwise 1 with
// the reason in error.
int RunTextureTool(const std::vector<std::string>& arguments, std::string& error);

// The file a mip level is written to: "out.png" level 2 -> "out_mip2.png".
std::string MipLevelPath(const std::string& path, int level);
