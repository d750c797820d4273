#include "Runtime/Graphics/GraphicsCaps.h"

GraphicsCaps gGraphicsCaps;

void ResetGraphicsCaps()
{
    gGraphicsCaps = GraphicsCaps();
}
