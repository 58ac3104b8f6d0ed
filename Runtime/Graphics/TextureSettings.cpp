/*
 * Pushes a texture's filter, wrap and anisotropy to the graphics device, with the anisotropy held
 * between two process-wide limits; SetAnisoLimits changes them without resending settings applied
 * before.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

int gUserMinAniso = 1;
int gUserMaxAniso = 16;

void TextureSettings::Reset()
{
    *this = TextureSettings();
}

void TextureSettings::Apply(int glName, int dimension, bool hasMipMap, bool ignoreAniso) const
{
    if (gGfxDevice == nullptr || !gGfxDevice->IsTexture(glName))
        return;
    int aniso = 1;
    // Point filtering and ignoreAniso keep 1; otherwise a stored 4 under limits 8 and 16 goes out
    // as 8.
    if (!ignoreAniso && m_FilterMode != kTexFilterPoint)
        aniso = std::min(std::max(m_Aniso, gUserMinAniso), gUserMaxAniso);
    gGfxDevice->SetTextureParams(glName, dimension, m_FilterMode, m_WrapMode, aniso, hasMipMap);
}

void TextureSettings::SetAnisoLimits(int minAniso, int maxAniso)
{
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
}
