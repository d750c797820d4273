#include "Runtime/Graphics/Texture.h"

#include "Runtime/Utilities/Log.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Texture)

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void Texture::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (gUserMinAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (gUserMaxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.filterMode == mode)
        return;
    m_TextureSettings.filterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.wrapMode == mode)
        return;
    m_TextureSettings.wrapMode = mode;
    ApplySettings();
}
