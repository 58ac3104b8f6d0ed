// Meshes the builder makes from a description and from its generators, read back from the written file.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/DataBuilder/BuiltFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Holds one folder and one document for each test. Build writes and compiles the text, Read opens
// the result and MeshAt fetches from it, so they have to be called in that order. Read is separate
// because tests of faulty text expect no file to open.
class MeshDescription : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        m_Folder =
            fs::path(testing::TempDir()) /
            ("MeshDescription-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    /// Builds one document of objects; true when the file was written.
    bool Build(const std::string& objects)
    {
        // The source keeps the same name on every call and is overwritten, so a test can build
        // several texts one after another.
        const fs::path path = m_Folder / "meshes.json";
        std::ofstream(path) << "{\"objects\": [" << objects << "]}";
        DataBuildOptions options;
        options.outputFolder = (m_Folder / "out").string();
        options.sources.push_back(path.string());
        return BuildDataFiles(options);
    }
    bool Read()
    {
        if (!m_Files.Open((m_Folder / "out" / "meshes").string(), "meshes"))
            return false;
        m_Files.ReadAll();
        return true;
    }
    // File index 0 is the file opened by Read, the only one this fixture opens.
    Mesh* MeshAt(int localID) { return m_Files.Get<Mesh>(0, localID); }

    fs::path m_Folder;
    BuiltFiles m_Files;
};

TEST_F(MeshDescription, ChannelsAndSubmeshesComeFromTheText)
{
    ASSERT_TRUE(Build(R"({"class": "Mesh", "localID": 5, "m_Name": "Quad",
        "vertices": [[0, 0, 0], [0, 1, 0], [1, 1, 0], [1, 0, 0]],
        "uv": [[0, 0], [0, 1], [1, 1], [1, 0]],
        "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 1, 1]],
        "submeshes": [[0, 1, 2], [0, 2, 3]]})"));
    ASSERT_TRUE(Read());
    Mesh* mesh = MeshAt(5);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetName(), "Quad");
    EXPECT_EQ(mesh->GetVertexCount(), 4);
    EXPECT_EQ(mesh->GetUV()[2], Vector2f(1, 1));
    // The text gives colour parts from 0 to 1 and the mesh stores bytes: [0, 1, 0, 1] becomes 0,
    // 255, 0, 255.
    EXPECT_EQ(mesh->GetColors()[1], ColorRGBA32(0, 255, 0, 255));
    ASSERT_EQ(mesh->GetSubMeshCount(), 2);
    std::vector<UInt32> triangles;
    // The second submesh returns 0, 2, 3 just as written, so its indices count from the start of
    // the mesh's vertices, not from the submesh's own.
    mesh->GetTriangles(triangles, 1);
    EXPECT_EQ(triangles, (std::vector<UInt32>{0, 2, 3}));
    // The text gives no bounds. They follow from the vertices, which run from 0 to 1 in x and y
    // and stay at 0 in z.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(0.5f, 0.5f, 0));
    // The text has no normals and none are made up, unlike for the generated shapes below.
    EXPECT_TRUE(mesh->GetTangentSpace().empty());
}

TEST_F(MeshDescription, BadDescriptionsAreReportedAndNothingIsWritten)
{
    // Each row pairs an object with a part of the message it must cause. In the first, one vertex
    // allows only index 0, so the index 1 is already too high.
    const char* cases[][2] = {
        {R"({"class": "Mesh", "vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})", "past the 1 vertices"},
        {R"({"class": "Mesh", "vertices": [[0, 0, 0]], "uv": [[0, 0], [1, 1]]})", "\"uv\" holds 2 elements"},
        {R"({"class": "Mesh", "vertices": [[0, 0]]})", "array of 3 numbers"},
        {R"({"class": "Mesh", "generator": {"kind": "torus"}})", "unknown generator kind \"torus\""},
        {R"({"class": "Mesh", "vertices": [[0, 0, 0]], "triangles": [0, 0]})", "multiple of 3"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(Build(c[0])) << c[0];
        const std::string text = log.Take();
        EXPECT_NE(text.find(c[1]), std::string::npos) << text;
        // No build in this test may succeed, so a file found here would come from one of the
        // faulty texts.
        EXPECT_FALSE(fs::exists(m_Folder / "out" / "meshes"));
    }
}

// Every generated shape: closed shapes face out from their centre, normals are unit length and agree with
// the winding (clockwise seen from outside, so cross(v1 - v0, v2 - v0) points out).
TEST_F(MeshDescription, GeneratedShapesFaceOutwardWithUnitNormals)
{
    // The local IDs 1 to 5 are given in the order of the table of extents, which the loop reads at
    // id - 1. A new shape needs an entry in both and a higher loop limit.
    ASSERT_TRUE(
        Build(R"({"class": "Mesh", "localID": 1, "generator": {"kind": "box", "x": 1, "y": 2, "z": 3}},
        {"class": "Mesh", "localID": 2, "generator": {"kind": "sphere", "radius": 0.5}},
        {"class": "Mesh", "localID": 3, "generator": {"kind": "capsule", "radius": 0.5, "height": 2}},
        {"class": "Mesh", "localID": 4, "generator": {"kind": "cylinder", "radius": 0.5, "height": 2}},
        {"class": "Mesh", "localID": 5, "generator": {"kind": "grid", "width": 10, "length": 10, "cells": 10}})"));
    ASSERT_TRUE(Read());
    // Box 1 x 2 x 3, sphere of diameter 1, capsule and cylinder 1 wide and 2 high, grid 10 x 10 and flat.
    const Vector3f extents[] = {
        {0.5f, 1, 1.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {5, 0, 5}};
    for (int id = 1; id <= 5; ++id)
    {
        SCOPED_TRACE(id);
        Mesh* mesh = MeshAt(id);
        ASSERT_NE(mesh, nullptr);
        // Extents are half sizes: the box's z of 3 has to give 1.5.
        const AABB& bounds = mesh->GetBounds();
        EXPECT_NEAR(bounds.m_Extent.x, extents[id - 1].x, 1e-4f);
        EXPECT_NEAR(bounds.m_Extent.y, extents[id - 1].y, 1e-4f);
        EXPECT_NEAR(bounds.m_Extent.z, extents[id - 1].z, 1e-4f);
        ASSERT_EQ(mesh->GetTangentSpace().size(), static_cast<size_t>(mesh->GetVertexCount()));
        EXPECT_EQ(mesh->GetUV().size(), static_cast<size_t>(mesh->GetVertexCount()));
        std::vector<UInt32> triangles;
        mesh->GetAllTriangles(triangles);
        ASSERT_GT(triangles.size(), 0u);
        const std::vector<Vector3f>& v = mesh->GetVertices();
        // Wrong triangles are counted and checked once after the loop, so a badly wound shape
        // gives one failure instead of one for each triangle.
        int inward = 0;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f a = v[triangles[t]], b = v[triangles[t + 1]], c = v[triangles[t + 2]];
            // For a = (0, 0, 0), b = (0, 0, 1) and c = (1, 0, 0) the cross product is (0, 1, 0),
            // so this triangle faces up.
            const Vector3f face = Cross(b - a, c - a);
            // For the closed shapes, outward runs from the centre of the bounds to the middle of
            // the triangle. The grid's centre lies in its own plane, so that direction would be at
            // right angles to every face and the product 0; straight up is used instead.
            const Vector3f outward = id == 5 ? Vector3f(0, 1, 0) : (a + b + c) / 3.0f - bounds.m_Center;
            // Zero counts as wrong too, which also catches triangles without area, whose cross
            // product is zero.
            inward += Dot(face, outward) <= 0.0f ? 1 : 0;
        }
        EXPECT_EQ(inward, 0);
        for (const Tangent& t : mesh->GetTangentSpace())
            EXPECT_NEAR(Magnitude(t.normal), 1.0f, 1e-4f);
    }
}
} // namespace

#ifdef ZELVO_DEMO_DATA_FOLDER
namespace
{
// The primitive shapes come from the built-in file under the local IDs its table names them by.
TEST(BuiltinMeshes, TheBuiltinFileCarriesThePrimitiveShapes)
{
    // This test does not use the fixture above, so it has to set up the classes itself before it
    // opens a file.
    Object::InitializeAllClasses();
    BuiltFiles files;
    ASSERT_TRUE(files.Open(std::string(ZELVO_DEMO_DATA_FOLDER) + "/zelvo default resources",
                           "Library/zelvo default resources"));
    files.ReadAll();
    const std::pair<SInt32, const char*> shapes[] = {
        {10202, "Cube"}, {10206, "Cylinder"}, {10207, "Sphere"}, {10208, "Capsule"}, {10209, "Plane"}};
    for (const auto& [localID, name] : shapes)
    {
        Mesh* mesh = files.Get<Mesh>(0, localID);
        // A missing shape stops the test here, so the checks after it, and the one on the cube
        // after the loop, can use the pointer.
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->GetName(), name);
        // A submesh index of 0 is read with at(), which throws if the mesh has no submesh.
        EXPECT_GT(mesh->GetSubMeshes().at(0).triangleCount, 0u) << name;
        EXPECT_EQ(mesh->GetTangentSpace().size(), static_cast<size_t>(mesh->GetVertexCount())) << name;
    }
    // The cube is one unit on every side.
    EXPECT_EQ(files.Get<Mesh>(0, 10202)->GetBounds().m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
}
} // namespace
#endif
