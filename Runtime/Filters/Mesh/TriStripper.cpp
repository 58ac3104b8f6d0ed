/*
 * Converts between triangle lists and triangle strips. The free functions count or unpack the
 * windows of a strip. In the other direction, TriStripper::Init links each triangle to its
 * neighbours across shared edges, and Compute then repeatedly takes an uncovered face and lets
 * GrowBestStrip lay the longest of three trial strips through it, with Track doing the walking.
 * Init must succeed before Compute, which reads the faces and options it stored. Stripify runs
 * both and accepts only a single joined strip.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <algorithm>
#include <numeric>

namespace
{
template <class Index>
bool IsDegenerate(const Index* w)
{
    return w[0] == w[1] || w[1] == w[2] || w[0] == w[2];
}

template <class Index>
int CountWindows(const Index* strip, int count)
{
    int triangles = 0;
    // Counts below 3 have no window and give 0. The strip 0 1 2 2 3 has three windows, of which
    // only (0, 1, 2) counts.
    for (int k = 0; k + 2 < count; ++k)
        triangles += IsDegenerate(strip + k) ? 0 : 1;
    return triangles;
}

template <class Index>
void AppendWindows(const Index* strip, int count, std::vector<UInt32>& out)
{
    if (count < 3)
        return;
    out.reserve(out.size() + static_cast<size_t>(count) * 3);
    for (int k = 0; k + 2 < count; ++k)
    {
        const Index* w = strip + k;
        if (IsDegenerate(w))
            continue;
        // Parity follows the window's position, not the number of triangles emitted, so skipped
        // windows still flip it. The strip 0 1 2 3 gives (0, 1, 2) and (2, 1, 3).
        if (k % 2 == 0)
            out.insert(out.end(), {w[0], w[1], w[2]});
        else
            out.insert(out.end(), {w[1], w[0], w[2]});
    }
}

// One side of one face, with its vertices ordered so that both faces on an edge produce equal keys
// whatever their direction.
struct EdgeRecord
{
    SInt32 smaller, larger, face;
};
} // namespace

int CountStripTriangles(const UInt16* strip, int count)
{
    return CountWindows(strip, count);
}
int CountStripTriangles(const UInt32* strip, int count)
{
    return CountWindows(strip, count);
}
void AppendStripAsTriangles(const UInt16* strip, int count, std::vector<UInt32>& out)
{
    AppendWindows(strip, count, out);
}
void AppendStripAsTriangles(const UInt32* strip, int count, std::vector<UInt32>& out)
{
    AppendWindows(strip, count, out);
}

// Slots 0, 1 and 2 are the edges between corners 0-1, 0-2 and 1-2, and they index Face::link. The
// direction of a and b does not matter, and -1 means the face has no such edge.
int TriStripper::SlotOf(const Face& face, UInt32 a, UInt32 b)
{
    static const int kSlotCorners[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int slot = 0; slot < 3; ++slot)
    {
        const UInt32 x = face.corner[kSlotCorners[slot][0]];
        const UInt32 y = face.corner[kSlotCorners[slot][1]];
        if ((x == a && y == b) || (x == b && y == a))
            return slot;
    }
    return -1;
}

bool TriStripper::Init(const UInt32* triangles, int indexCount, const TriStripperOptions& options)
{
    m_Options = options;
    m_Faces.clear();
    // Indices left over after the last whole triangle are ignored: 7 indices give 2 faces.
    const int faceCount = indexCount / 3;
    m_Faces.resize(static_cast<size_t>(faceCount));
    std::vector<EdgeRecord> edges;
    edges.reserve(static_cast<size_t>(faceCount) * 3);
    for (int k = 0; k < faceCount; ++k)
    {
        Face& face = m_Faces[k];
        for (int c = 0; c < 3; ++c)
        {
            face.corner[c] = triangles[k * 3 + c];
            face.link[c] = kNoLink;
        }
        auto edge = [&](UInt32 x, UInt32 y)
        {
            const SInt32 sx = static_cast<SInt32>(x), sy = static_cast<SInt32>(y);
            edges.push_back({std::min(sx, sy), std::max(sx, sy), k});
        };
        edge(face.corner[0], face.corner[1]);
        edge(face.corner[0], face.corner[2]);
        edge(face.corner[1], face.corner[2]);
    }
    // Sorting puts the records of one edge next to each other, so the pass below finds neighbours
    // by scanning runs. The face number as last key fixes the order within a run.
    std::stable_sort(edges.begin(), edges.end(),
                     [](const EdgeRecord& x, const EdgeRecord& y)
                     {
                         if (x.larger != y.larger)
                             return x.larger < y.larger;
                         if (x.smaller != y.smaller)
                             return x.smaller < y.smaller;
                         return x.face < y.face;
                     });
    for (size_t start = 0; start < edges.size();)
    {
        size_t end = start + 1;
        while (end < edges.size() && edges[end].smaller == edges[start].smaller &&
               edges[end].larger == edges[start].larger)
            ++end;
        // A link has room for one neighbour. On failure the faces stay only partly linked, so
        // Compute must not follow.
        if (end - start > 2)
            return false;
        // A run of one is a border edge, and its link stays kNoLink.
        if (end - start == 2)
        {
            const UInt32 a = static_cast<UInt32>(edges[start].smaller);
            const UInt32 b = static_cast<UInt32>(edges[start].larger);
            const int f = edges[start].face, g = edges[start + 1].face;
            const int fSlot = SlotOf(m_Faces[f], a, b), gSlot = SlotOf(m_Faces[g], a, b);
            if (fSlot < 0 || gSlot < 0)
                return false;
            // Neighbour 5 across its slot 2 is stored as 0x80000005. Slots stop at 2, so a link
            // can never equal kNoLink, but face numbers must fit in 30 bits.
            m_Faces[f].link[fSlot] = static_cast<UInt32>(g) | (static_cast<UInt32>(gSlot) << 30);
            m_Faces[g].link[gSlot] = static_cast<UInt32>(f) | (static_cast<UInt32>(fSlot) << 30);
        }
        start = end;
    }
    return true;
}

// Walks from a face across successive edges until it meets a border or a used face. It writes one
// vertex per face after the two given ones and returns the vertex count, so the face count is that
// result minus 2. The starting face is not tested for use, which the second walk in GrowBestStrip
// relies on.
int TriStripper::Track(UInt32 face, UInt32 a, UInt32 b, UInt32* vertices, UInt32* faces,
                       const std::vector<UInt8>& used)
{
    vertices[0] = a;
    vertices[1] = b;
    int i = 2;
    for (;;)
    {
        const Face& f = m_Faces[face];
        // This fallback holds for a face with a repeated corner, where no third vertex may be
        // found.
        UInt32 c = f.corner[0];
        for (int k = 0; k < 3; ++k)
        {
            if (f.corner[k] != a && f.corner[k] != b)
            {
                c = f.corner[k];
                break;
            }
        }
        vertices[i] = c;
        faces[i - 2] = face;
        // Marking the face before moving on stops the walk when a ring of triangles leads back to
        // it.
        m_TrialMark[face] = m_Trial;
        ++i;
        // The next window shares the two newest vertices, so only the edge b-c can continue the
        // strip.
        const int slot = SlotOf(f, b, c);
        if (slot < 0 || f.link[slot] == kNoLink)
            break;
        face = f.link[slot] & 0x3FFFFFFFu;
        a = b;
        b = c;
        if (IsUsed(face, used))
            break;
    }
    return i;
}

int TriStripper::GrowBestStrip(UInt32 face, std::vector<UInt8>& used, std::vector<UInt32>& indices,
                               std::vector<UInt32>& lengths)
{
    const Face& f = m_Faces[face];
    const UInt32 starts[3][2] = {
        {f.corner[0], f.corner[1]}, {f.corner[2], f.corner[0]}, {f.corner[1], f.corner[2]}};
    int best = 0, bestTotal = -1, bestForward = 0;
    for (int trial = 0; trial < 3; ++trial)
    {
        // A new number makes the marks of the previous trial stale without clearing the array.
        ++m_Trial;
        UInt32* vertices = m_TrialVertices[trial].data();
        UInt32* faces = m_TrialFaces[trial].data();
        const int m = Track(face, starts[trial][0], starts[trial][1], vertices, faces, used);
        // Reversing the first walk puts the starting face at the end, so the second walk can
        // extend it the other way. That walk rewrites the starting face's three vertices, hence
        // the minus 3: walks of 5 and 4 vertices join into 6, covering 4 faces.
        std::reverse(vertices, vertices + m);
        std::reverse(faces, faces + (m - 2));
        const int second =
            Track(face, vertices[m - 3], vertices[m - 2], vertices + (m - 3), faces + (m - 3), used);
        const int total = m + second - 3;
        if (total > bestTotal)
        {
            bestTotal = total;
            bestForward = m;
            best = trial;
        }
    }
    std::vector<UInt32>& bestVertices = m_TrialVertices[best];
    const std::vector<UInt32>& bestFaces = m_TrialFaces[best];
    for (int k = 0; k < bestTotal - 2; ++k)
        used[bestFaces[k]] = 1;
    const int faces = bestTotal - 2;
    int total = bestTotal;
    // After the reversal the starting face sits at window bestForward - 3 with its corners in
    // reverse order, which is right only at an odd window. An odd bestForward therefore needs the
    // winding turned.
    if (m_Options.oneSided && bestForward % 2 == 1)
    {
        if (total > 4)
        {
            // Turning the strip round moves the starting face to window total - bestForward. If
            // that is odd, doubling the first vertex shifts it to an even window at the cost of
            // one degenerate window.
            std::reverse(bestVertices.begin(), bestVertices.begin() + total);
            if ((total - bestForward) % 2 == 1)
            {
                std::copy_backward(bestVertices.begin(), bestVertices.begin() + total,
                                   bestVertices.begin() + total + 1);
                ++total;
            }
        }
        else if (total >= 3)
            std::swap(bestVertices[1], bestVertices[2]);
    }
    indices.insert(indices.end(), bestVertices.begin(), bestVertices.begin() + total);
    lengths.push_back(static_cast<UInt32>(total));
    return faces;
}

int TriStripper::Compute(std::vector<UInt32>& lengths, std::vector<UInt32>& indices)
{
    lengths.clear();
    indices.clear();
    const size_t faceCount = m_Faces.size();
    std::vector<UInt32> order(faceCount);
    std::iota(order.begin(), order.end(), 0u);
    if (m_Options.sortByConnectivity)
    {
        auto links = [this](UInt32 face)
        {
            int n = 0;
            for (UInt32 link : m_Faces[face].link)
                n += link != kNoLink ? 1 : 0;
            return n;
        };
        std::stable_sort(order.begin(), order.end(), [&](UInt32 x, UInt32 y) { return links(x) < links(y); });
    }
    std::vector<UInt8> used(faceCount, 0);
    m_TrialMark.assign(faceCount, 0);
    // Marks start at 0 and trials count from 1, so no face looks marked at first.
    m_Trial = 0;
    for (int trial = 0; trial < 3; ++trial)
    {
        // A strip has at most faceCount + 2 vertices; the spare room takes the vertex that
        // GrowBestStrip may insert.
        m_TrialVertices[trial].assign(faceCount + 5, 0xFFFFFFFFu);
        m_TrialFaces[trial].assign(faceCount + 2, 0xFFFFFFFFu);
    }
    size_t cursor = 0, covered = 0;
    int strips = 0;
    while (covered < faceCount)
    {
        // Faces never become unused again, so the cursor only moves forward, and covered <
        // faceCount guarantees it finds one.
        while (used[order[cursor]])
            ++cursor;
        covered += static_cast<size_t>(GrowBestStrip(order[cursor], used, indices, lengths));
        ++strips;
    }
    if (!m_Options.connectAll || strips <= 1)
        return strips;

    std::vector<UInt32> joined;
    joined.reserve(indices.size() + lengths.size() * 3);
    size_t at = 0;
    for (size_t s = 0; s < lengths.size(); ++s)
    {
        const UInt32* strip = indices.data() + at;
        UInt32 length = lengths[s];
        at += length;
        if (s != 0)
        {
            joined.push_back(joined.back());
            joined.push_back(strip[0]);
            // Each strip was built to start at an even position. After a strip of 5 the two
            // joining vertices make 7, so either one more is added or a doubled first vertex is
            // dropped, which shifts the parity just as well.
            if (m_Options.oneSided && joined.size() % 2 == 1)
            {
                if (length >= 2 && strip[0] == strip[1])
                {
                    ++strip;
                    --length;
                }
                else
                    joined.push_back(strip[0]);
            }
        }
        joined.insert(joined.end(), strip, strip + length);
    }
    indices = std::move(joined);
    lengths.assign(1, static_cast<UInt32>(indices.size()));
    return 1;
}

bool Stripify(const UInt32* triangles, int indexCount, std::vector<UInt32>& out)
{
    TriStripper stripper;
    if (!stripper.Init(triangles, indexCount, TriStripperOptions()))
        return false;
    std::vector<UInt32> lengths, indices;
    // An empty list yields 0 strips and so counts as failure, leaving out untouched.
    if (stripper.Compute(lengths, indices) != 1)
        return false;
    out = std::move(indices);
    return true;
}
