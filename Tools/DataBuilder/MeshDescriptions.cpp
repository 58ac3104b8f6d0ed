// Meshes from a description: the channels and triangles given in the text ("vertices", "normals", "uv",
// "uv2", "colors", "triangles" or "submeshes"), or made by a generator ("grid", "box", "sphere",
// "cylinder", "capsule"). The mesh is built through its own editing operations, so it meets the same checks
// as a mesh a script builds; the fields the text gives (m_Name, ...) are applied afterwards.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// What both the text and the generators produce before the mesh is touched. Each channel besides
// vertices is either empty or holds one element per vertex; BuildMeshFromText checks this. Each
// submesh is a flat list of indices, three to a triangle.
struct MeshDescription
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv2;
    std::vector<ColorRGBAf> colors;
    std::vector<std::vector<UInt32>> submeshes;
};

// ---------------------------------------------------------------------------------------------------------
// Reading the text

bool ReadFloats(const TextValue& value, float* out, int count)
{
    // The length must match exactly, so [1, 2] is not accepted for three floats. When a later
    // element is no number, out already holds the ones before it and the caller must discard them.
    if (value.kind != TextValue::kArray || static_cast<int>(value.elements.size()) != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!value.elements[i].IsNumber())
            return false;
        out[i] = static_cast<float>(value.elements[i].AsDouble());
    }
    return true;
}

// Reads an array of N-number arrays into out. T must consist of exactly N packed floats, because
// the numbers are copied over its bytes. Errors carry the line of the element that failed.
template <class T, int N>
std::string ReadRecords(const TextValue* value, const char* key, std::vector<T>& out)
{
    // A missing channel is no error; out stays empty, which later means that the mesh has no such
    // channel.
    if (value == nullptr)
        return std::string();
    if (value->kind != TextValue::kArray)
        return std::string("\"") + key + "\" is an array";
    for (const TextValue& element : value->elements)
    {
        float f[N];
        if (!ReadFloats(element, f, N))
            return Format("line %d: each element of \"%s\" is an array of %d numbers", element.line, key, N);
        T record;
        std::memcpy(static_cast<void*>(&record), f, sizeof(f));
        out.push_back(record);
    }
    return std::string();
}

// Only the general range is checked here, since this function does not know the vertex count.
// BuildMeshFromText compares each index with it afterwards.
std::string ReadIndices(const TextValue& value, const char* key, std::vector<UInt32>& out)
{
    if (value.kind != TextValue::kArray)
        return std::string("\"") + key + "\" is an array of vertex indices";
    for (const TextValue& element : value.elements)
    {
        if (element.kind != TextValue::kInteger || element.integer < 0 || element.integer > 0xFFFF)
            return Format("line %d: \"%s\" holds vertex indices 0..65535", element.line, key);
        out.push_back(static_cast<UInt32>(element.integer));
    }
    return std::string();
}

// A missing key and a value that is no number both give the fallback, without an error.
float NumberOr(const TextValue& generator, const char* key, float fallback)
{
    const TextValue* value = generator.Find(key);
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->AsDouble()) : fallback;
}

// Integers are clamped to smallest..256: with smallest 3, a count of 1 becomes 3 and 1000 becomes
// 256. A missing or fractional value gives the fallback.
int CountOr(const TextValue& generator, const char* key, int fallback, int smallest)
{
    const TextValue* value = generator.Find(key);
    if (value == nullptr || value->kind != TextValue::kInteger)
        return fallback;
    // Clamped as 64-bit values, so a huge number cannot wrap when it is narrowed to int.
    return static_cast<int>(std::max<std::int64_t>(smallest, std::min<std::int64_t>(value->integer, 256)));
}

// ---------------------------------------------------------------------------------------------------------
// Generators. Triangles are wound clockwise seen from outside: cross(v1 - v0, v2 - v0) points out.

void AddTriangle(MeshDescription& d, UInt32 a, UInt32 b, UInt32 c)
{
    // Wind the triangle to agree with its vertices' normals.
    const Vector3f face = Cross(d.vertices[b] - d.vertices[a], d.vertices[c] - d.vertices[a]);
    // The sum stands for the side the triangle should face, so the three vertices and their
    // normals must be in d already.
    const Vector3f normal = d.normals[a] + d.normals[b] + d.normals[c];
    // Swapping two corners reverses the cross product. Callers can therefore pass corners in
    // either order, which lets Box and Cylinder use the same code for opposite sides.
    if (Dot(face, normal) < 0.0f)
        std::swap(b, c);
    // Submesh 0 must exist by now; Generate makes it before it calls a generator.
    d.submeshes[0].insert(d.submeshes[0].end(), {a, b, c});
}

// Adds to the three channels together, which keeps them equally long, and returns the index of the
// new vertex.
UInt32 AddVertex(MeshDescription& d, const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
{
    d.vertices.push_back(position);
    d.normals.push_back(normal);
    d.uv.push_back(uv);
    return static_cast<UInt32>(d.vertices.size() - 1);
}

/// A rows x columns patch of vertices from place(u, v) with u, v in 0..1, and its quads.
template <class Place>
void AddPatch(MeshDescription& d, int columns, int rows, Place place)
{
    // Indices of this patch start after the vertices already there. Patches share no vertices, so
    // neighbouring ones can have different normals along a common edge.
    const UInt32 first = static_cast<UInt32>(d.vertices.size());
    // There is one more vertex than cells each way: 2 columns and 1 row make 3 x 2 = 6 vertices.
    // On a closed shape the first and last columns coincide but keep u = 0 and u = 1, so a texture
    // does not run backwards across the seam.
    for (int r = 0; r <= rows; ++r)
    {
        for (int c = 0; c <= columns; ++c)
        {
            const float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
            Vector3f position, normal;
            place(u, v, position, normal);
            AddVertex(d, position, normal, Vector2f(u, v));
        }
    }
    const UInt32 stride = static_cast<UInt32>(columns + 1);
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            // Lower left corner of the quad; v + 1 is its neighbour in the row and v + stride the
            // one in the next row. With first 0 and stride 3, the cell r = 0, c = 1 gives the
            // triangles 1, 4, 2 and 2, 4, 5 before winding.
            const UInt32 v = first + static_cast<UInt32>(r) * stride + static_cast<UInt32>(c);
            // Degenerate corners (the poles of a sphere) draw nothing and are left out.
            auto add = [&](UInt32 a, UInt32 b, UInt32 e)
            {
                // The length of the cross product is twice the area, so the limit drops triangles
                // of about 5e-7 square units or less. It is not a test for zero because the sine
                // of kPi in floats is not exactly zero, which leaves slivers at the top pole. The
                // vertices stay in the mesh.
                const Vector3f face = Cross(d.vertices[b] - d.vertices[a], d.vertices[e] - d.vertices[a]);
                if (SqrMagnitude(face) > 1e-12f)
                    AddTriangle(d, a, b, e);
            };
            add(v, v + stride, v + 1);
            add(v + 1, v + stride, v + stride + 1);
        }
    }
}

// A flat patch in the XZ plane, centred on the origin and facing up. With the default width of 10,
// u = 0 lies at x = -5 and u = 1 at x = 5.
void Grid(MeshDescription& d, const TextValue& g)
{
    const float width = NumberOr(g, "width", 10.0f), length = NumberOr(g, "length", 10.0f);
    const int cells = CountOr(g, "cells", 10, 1);
    AddPatch(d, cells, cells,
             [&](float u, float v, Vector3f& p, Vector3f& n)
             {
                 p = Vector3f((u - 0.5f) * width, 0.0f, (v - 0.5f) * length);
                 n = Vector3f(0, 1, 0);
             });
}

// Six separate patches of four vertices, 24 in all, so that each face keeps its own flat normal
// and full 0..1 texture range.
void Box(MeshDescription& d, const TextValue& g)
{
    const Vector3f half(NumberOr(g, "x", 1.0f) * 0.5f, NumberOr(g, "y", 1.0f) * 0.5f,
                        NumberOr(g, "z", 1.0f) * 0.5f);
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
            const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            AddPatch(d, 1, 1,
                     [&](float u, float v, Vector3f& p, Vector3f& n)
                     {
                         float pos[3], nrm[3] = {0, 0, 0};
                         const float h[3] = {half.x, half.y, half.z};
                         // The face lies at plus or minus half the size on its own axis, while u
                         // and v run from -h to h on the other two. For axis 0 and side 1, u = 0
                         // and v = 1 give the corner (hx, -hy, hz).
                         pos[axis] = side * h[axis];
                         pos[a1] = (u * 2 - 1) * h[a1];
                         pos[a2] = (v * 2 - 1) * h[a2];
                         nrm[axis] = side;
                         p = Vector3f(pos[0], pos[1], pos[2]);
                         n = Vector3f(nrm[0], nrm[1], nrm[2]);
                     });
        }
    }
}

/// Latitude-longitude rings from the bottom pole (phi 0) to the top one (phi pi), the points above the
/// equator raised by lift and those below lowered by it, with a band between (a capsule).
void RoundShape(MeshDescription& d, float radius, float lift, int segments, int rings)
{
    // One patch between two angles of phi. The offset moves the positions only; the normals stay
    // those of a sphere around the origin.
    auto ring = [&](float phiFrom, float phiTo, float offset, int count)
    {
        AddPatch(d, segments, count,
                 [&](float u, float v, Vector3f& p, Vector3f& n)
                 {
                     const float theta = u * 2 * kPi, phi = phiFrom + v * (phiTo - phiFrom);
                     // A unit vector, so it serves as the normal and, times the radius, as the
                     // position. Phi 0 gives (0, -1, 0), and phi of half pi lies on the equator.
                     n = Vector3f(std::sin(phi) * std::cos(theta), -std::cos(phi),
                                  std::sin(phi) * std::sin(theta));
                     p = n * radius + Vector3f(0, offset, 0);
                 });
    };
    // Without lift the two halves would meet at the equator, so a single patch makes the whole
    // sphere and no band is needed.
    if (lift <= 0.0f)
    {
        ring(0.0f, kPi, 0.0f, rings);
        return;
    }
    // The rings are split between the halves: 16 gives 8 each, and an odd 5 gives 2 each. At least
    // one remains, because AddPatch divides by the row count.
    ring(0.0f, kPi * 0.5f, -lift, std::max(1, rings / 2));
    // The band needs one row, as it is straight from -lift to lift. Its horizontal normals equal
    // those of the halves at the equator, so shading runs on smoothly although the vertices are
    // doubled there. With 24 segments and 16 rings a capsule has 225 + 50 + 225 = 500 vertices.
    AddPatch(d, segments, 1,
             [&](float u, float v, Vector3f& p, Vector3f& n)
             {
                 const float theta = u * 2 * kPi;
                 n = Vector3f(std::cos(theta), 0, std::sin(theta));
                 p = n * radius + Vector3f(0, (v * 2 - 1) * lift, 0);
             });
    ring(kPi * 0.5f, kPi, lift, std::max(1, rings / 2));
}

// The wall is a patch with normals pointing outwards; the two caps get vertices of their own
// because their normals point up or down. With 20 segments that is 42 wall vertices and 22 for
// each cap, 86 in all.
void Cylinder(MeshDescription& d, const TextValue& g)
{
    const float radius = NumberOr(g, "radius", 0.5f), half = NumberOr(g, "height", 2.0f) * 0.5f;
    const int segments = CountOr(g, "segments", 20, 3);
    AddPatch(d, segments, 1,
             [&](float u, float v, Vector3f& p, Vector3f& n)
             {
                 const float theta = u * 2 * kPi;
                 n = Vector3f(std::cos(theta), 0, std::sin(theta));
                 p = n * radius + Vector3f(0, (v * 2 - 1) * half, 0);
             });
    for (float side : {-1.0f, 1.0f})
    {
        const UInt32 centre =
            AddVertex(d, Vector3f(0, side * half, 0), Vector3f(0, side, 0), Vector2f(0.5f, 0.5f));
        // Taken after the centre was added, so it is the index of the first rim vertex.
        const UInt32 first = static_cast<UInt32>(d.vertices.size());
        for (int s = 0; s <= segments; ++s)
        {
            const float theta = static_cast<float>(s) / segments * 2 * kPi;
            AddVertex(d, Vector3f(std::cos(theta) * radius, side * half, std::sin(theta) * radius),
                      Vector3f(0, side, 0),
                      Vector2f(0.5f + std::cos(theta) * 0.5f, 0.5f + std::sin(theta) * 0.5f));
        }
        // A fan around the centre. The rim has segments + 1 vertices, so s + 1 is valid for the
        // last segment too and no wrap to the first is needed.
        for (int s = 0; s < segments; ++s)
            AddTriangle(d, centre, first + static_cast<UInt32>(s), first + static_cast<UInt32>(s) + 1);
    }
}

// Chooses the generator by "kind" and fills d, whose vertices, normals and texture coordinates
// come out equally long. The smallest counts passed here keep the shapes solid: 3 segments around
// and 2 rings from pole to pole.
std::string Generate(const TextValue& g, MeshDescription& d)
{
    if (g.kind != TextValue::kObject)
        return "\"generator\" is an object with \"kind\"";
    const TextValue* kind = g.Find("kind");
    if (kind == nullptr || kind->kind != TextValue::kString)
        return "\"generator\" needs \"kind\": \"grid\", \"box\", \"sphere\", \"cylinder\" or \"capsule\"";
    // Must come before any generator runs, because AddTriangle appends to submesh 0.
    d.submeshes.assign(1, {});
    const std::string& k = kind->string;
    if (k == "grid")
        Grid(d, g);
    else if (k == "box")
        Box(d, g);
    else if (k == "sphere")
        RoundShape(d, NumberOr(g, "radius", 0.5f), 0.0f, CountOr(g, "segments", 24, 3),
                   CountOr(g, "rings", 16, 2));
    else if (k == "capsule")
    {
        const float radius = NumberOr(g, "radius", 0.5f);
        // The height includes the round ends: height 2 and radius 0.5 give a lift of 0.5, so the
        // top is at 0.5 + 0.5 = 1. A height of no more than the diameter gives a lift of 0 and
        // thus a sphere.
        const float lift = std::max(0.0f, NumberOr(g, "height", 2.0f) * 0.5f - radius);
        RoundShape(d, radius, lift, CountOr(g, "segments", 24, 3), CountOr(g, "rings", 16, 2));
    }
    else if (k == "cylinder")
        Cylinder(d, g);
    else
        return "unknown generator kind \"" + k + "\"";
    return std::string();
}

// ---------------------------------------------------------------------------------------------------------
// The hook

std::string BuildMeshFromText(Object& object, const TextValue& text, const TextReferenceResolver&)
{
    // Fills d from the generator or from the text, checks it, and only then replaces the contents
    // of the mesh. The first error found is the one reported.
    const TextValue* generator = text.Find("generator");
    MeshDescription d;
    std::string error;
    if (generator != nullptr)
    {
        if (text.Find("vertices") != nullptr)
            return "a mesh has either \"generator\" or \"vertices\"";
        error = Generate(*generator, d);
    }
    else
    {
        // Returns before Clear, so a mesh described by its fields alone is left as it is.
        if (text.Find("vertices") == nullptr)
            return std::string(); // a mesh of fields only
        error = ReadRecords<Vector3f, 3>(text.Find("vertices"), "vertices", d.vertices);
        if (error.empty())
            error = ReadRecords<Vector3f, 3>(text.Find("normals"), "normals", d.normals);
        if (error.empty())
            error = ReadRecords<Vector2f, 2>(text.Find("uv"), "uv", d.uv);
        if (error.empty())
            error = ReadRecords<Vector2f, 2>(text.Find("uv2"), "uv2", d.uv2);
        if (error.empty())
            error = ReadRecords<ColorRGBAf, 4>(text.Find("colors"), "colors", d.colors);
        const TextValue* triangles = text.Find("triangles");
        const TextValue* submeshes = text.Find("submeshes");
        // Both keys would fill d.submeshes, so only one may be given. With neither, the mesh gets
        // its vertices and no submeshes.
        if (error.empty() && triangles != nullptr && submeshes != nullptr)
            error = "a mesh has either \"triangles\" or \"submeshes\"";
        if (error.empty() && triangles != nullptr)
        {
            d.submeshes.assign(1, {});
            error = ReadIndices(*triangles, "triangles", d.submeshes[0]);
        }
        if (error.empty() && submeshes != nullptr)
        {
            if (submeshes->kind != TextValue::kArray)
                error = "\"submeshes\" is an array of index arrays";
            for (size_t i = 0; error.empty() && i < submeshes->elements.size(); ++i)
            {
                // The empty submesh is added first so that the indices are read straight into it.
                // The loop ends at the first error.
                d.submeshes.emplace_back();
                error = ReadIndices(submeshes->elements[i], "submeshes", d.submeshes.back());
            }
        }
    }
    if (!error.empty())
        return error;

    Mesh& mesh = static_cast<Mesh&>(object);
    const int count = static_cast<int>(d.vertices.size());
    // A channel may be left out, but not be partly given: with 4 vertices, 0 or 4 normals pass and
    // 3 are an error.
    auto channel = [count](size_t size, const char* key) -> std::string
    {
        if (size != 0 && size != static_cast<size_t>(count))
            return Format("\"%s\" holds %d elements for %d vertices", key, static_cast<int>(size), count);
        return std::string();
    };
    // Runs before Clear, so a channel of the wrong length is reported with the mesh still
    // untouched.
    for (const std::string& problem : {channel(d.normals.size(), "normals"), channel(d.uv.size(), "uv"),
                                       channel(d.uv2.size(), "uv2"), channel(d.colors.size(), "colors")})
    {
        if (!problem.empty())
            return problem;
    }
    mesh.Clear();
    // Generators can run into this limit as well: a grid of 256 cells asks for 257 x 257 = 66049
    // vertices.
    if (!mesh.SetVertices(d.vertices.data(), count))
        return Format("a mesh holds at most 65535 vertices, not %d", count);
    mesh.SetNormals(d.normals.data(), static_cast<int>(d.normals.size()));
    mesh.SetUV(d.uv.data(), static_cast<int>(d.uv.size()));
    mesh.SetUV1(d.uv2.data(), static_cast<int>(d.uv2.size()));
    mesh.SetColors(d.colors.data(), static_cast<int>(d.colors.size()));
    // Set before the loop, which fills submeshes 0 to size - 1 by their number. An error inside
    // the loop leaves the mesh partly filled, but a build with an error writes no files.
    mesh.SetSubMeshCount(static_cast<int>(d.submeshes.size()));
    for (size_t s = 0; s < d.submeshes.size(); ++s)
    {
        const std::vector<UInt32>& indices = d.submeshes[s];
        // An empty submesh passes, four indices do not.
        if (indices.size() % 3 != 0)
            return Format("submesh %d: the number of triangle indices is a multiple of 3",
                          static_cast<int>(s));
        for (UInt32 index : indices)
        {
            // With 4 vertices the last valid index is 3. Generated indices go through the same
            // check.
            if (index >= static_cast<UInt32>(count))
                return Format("submesh %d: index %u is past the %d vertices", static_cast<int>(s), index,
                              count);
        }
        mesh.SetIndices(indices.data(), static_cast<int>(indices.size()), static_cast<int>(s), false);
    }
    // Comes last, when the vertices and triangles are in place.
    mesh.RecalculateBounds();
    return std::string();
}

// Registers the hook from a static initialiser. textKeys must list each key that BuildMeshFromText
// reads, as the builder treats other keys as fields of the mesh.
const bool gRegistered = []
{
    DataBuilderClassHooks meshes;
    meshes.classID = CLASS_Mesh;
    meshes.beforeFields = &BuildMeshFromText;
    meshes.textKeys = {"generator", "vertices", "normals", "uv", "uv2", "colors", "triangles", "submeshes"};
    RegisterDataBuilderClassHooks(meshes);
    return true;
}();
} // namespace
