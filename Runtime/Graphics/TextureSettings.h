#pragma once
// The sampling settings of one texture (stored as "GLTextureSettings") and the process-wide anisotropy
// clamps the quality settings drive.

enum TextureFilterMode
{
    kTexFilterPoint = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};

struct TextureSettings
{
    int m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = kTexWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }

    void Reset();
    /// Sends filter, wrap and the clamped anisotropy to the device; nothing while the name holds no upload.
    void Apply(int glName, int dimension, bool hasMipMap, bool ignoreAniso) const;
    /// Sets the clamps every texture's anisotropy passes through.
    static void SetAnisoLimits(int minAniso, int maxAniso);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

extern int gUserMinAniso;
extern int gUserMaxAniso;
