#pragma once
// The device's photo album. A picture given by its file is read whole and checked as a PNG image
// (signature, header and every row decoded) before a copy joins the album, as
// Media/DCIM/100APPLE/IMG_NNNN.PNG under the application home, numbered on from the highest
// number there. The copy is written to a temporary name and renamed, so the album never holds a
// partial picture. Anything else (no file, not a PNG, damaged) is refused and logged.

#include <string>
#include <vector>

namespace album
{
// True when the picture joined the album; the new file's path goes to addedPath when given.
bool SaveImageToPhotoAlbum(const std::string& path, std::string* addedPath = nullptr);
// The album's folder and its pictures, oldest number first.
std::string AlbumDirectory();
std::vector<std::string> Pictures();
// True when the bytes are a complete, decodable PNG image.
bool IsReadablePng(const std::vector<unsigned char>& bytes);
} // namespace album
