#pragma once
// Triangle strips: a strip of n indices describes the windows (s[k], s[k+1], s[k+2]); a window with a
// repeated index is degenerate and draws nothing, and odd windows swap their first two indices so that
// every triangle keeps one winding. The stripifier turns a triangle list into one such strip.

#include "Runtime/Serialize/SerializationTypes.h"

#include <vector>

int CountStripTriangles(const UInt16* strip, int count);
int CountStripTriangles(const UInt32* strip, int count);

/// Appends every non-degenerate window of the strip as a triangle of the list's winding.
void AppendStripAsTriangles(const UInt16* strip, int count, std::vector<UInt32>& out);
void AppendStripAsTriangles(const UInt32* strip, int count, std::vector<UInt32>& out);

struct TriStripperOptions
{
    bool oneSided = true;           ///< keep the triangles' winding
    bool sortByConnectivity = true; ///< least connected faces start strips first
    bool connectAll = true;         ///< join the strips into one with degenerate windows
};

/// Builds the strips of a triangle list. Fails on an edge shared by three or more triangles.
class TriStripper
{
public:
    /// Builds the adjacency of indexCount / 3 triangles; false for a non-manifold edge.
    bool Init(const UInt32* triangles, int indexCount, const TriStripperOptions& options);
    /// The strip count; lengths and indices receive every strip back to back.
    int Compute(std::vector<UInt32>& lengths, std::vector<UInt32>& indices);

private:
    struct Face
    {
        UInt32 corner[3];
        UInt32 link[3]; // neighbour face | its slot << 30, or kNoLink
    };
    static constexpr UInt32 kNoLink = 0xFFFFFFFFu;

    // A trial sees the faces used by earlier strips plus those it marked itself (stamped with its number),
    // which keeps the trials apart without copying the used bytes for each.
    bool IsUsed(UInt32 face, const std::vector<UInt8>& used) const
    {
        return used[face] != 0 || m_TrialMark[face] == m_Trial;
    }
    int Track(UInt32 face, UInt32 oldest, UInt32 middle, UInt32* vertices, UInt32* faces,
              const std::vector<UInt8>& used);
    int GrowBestStrip(UInt32 face, std::vector<UInt8>& used, std::vector<UInt32>& indices,
                      std::vector<UInt32>& lengths);
    static int SlotOf(const Face& face, UInt32 a, UInt32 b);

    std::vector<Face> m_Faces;
    TriStripperOptions m_Options;
    std::vector<UInt32> m_TrialMark;
    UInt32 m_Trial = 0;
    std::vector<UInt32> m_TrialVertices[3], m_TrialFaces[3];
};

/// One strip of the whole list (one-sided, sorted by connectivity, connected); out is replaced only on
/// success.
bool Stripify(const UInt32* triangles, int indexCount, std::vector<UInt32>& out);
