#pragma warning disable 169, 414, 649
using System;
using System.Collections;

namespace ZelvoEngine
{
    // Terrain types the scripting host looks up by name; this player draws no terrain.
    public sealed class Terrain : Object
    {
        static int s_ActiveTerrain = -1;
        static ArrayList s_Terrains = new ArrayList();
    }

    public struct TreeInstance : IComparable
    {
        Vector3 m_Position;
        float m_WidthScale;
        float m_HeightScale;
        int m_Color;
        int m_LightmapColor;
        int m_Index;
        float m_TemporaryDistance;

        // Never 0: sorting orders instances by distance from the largest to the smallest.
        public int CompareTo(object other)
        {
            TreeInstance instance = (TreeInstance)other;
            return instance.m_TemporaryDistance < m_TemporaryDistance ? -1 : 1;
        }
    }

    public sealed class TreePrototype
    {
        IntPtr m_Prefab;
        IntPtr m_Material;
    }

    public sealed class DetailPrototype
    {
        GameObject m_Prototype;
        Texture2D m_PrototypeTexture;
    }

    public sealed class SplatPrototype
    {
        Texture2D m_Texture;
        Vector2 m_TileSize;
        Vector2 m_TileOffset;
    }
}
