// The pool of temporary render textures, the order and targets of an image-filter chain, and the flare
// registry's handles and texture layouts.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLayers/Flare.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Exercises three helpers behind off-screen drawing: the pool of temporary render textures, the
// image-filter chain and the flare registry. The pool tests borrow through Take, give back with
// ReleaseTempBuffer and call GarbageCollect once per simulated frame; pointers, names and the free
// and taken counts show what the pool did. Negative sizes depend on the render manager's current
// camera, so SetUp makes a 480 x 320 one current and TearDown clears it before emptying the pool.
// The chain and flare tests use no pool, and the flare test removes the entries it added to the
// shared registry.
class BufferPool : public testing::Test
{
protected:
    void SetUp() override
    {
        Camera& camera = engine.AddCamera("camera");
        engine.Manager().SetWindowRect(Rectf(0, 0, 480, 320));
        camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        engine.Manager().SetCurrentCamera(&camera);
    }
    void TearDown() override
    {
        engine.Manager().SetCurrentCamera(nullptr);
        pool.Cleanup();
    }
    RenderTexture* Take(int width, int height, int depth = 0, int format = 0, bool cube = false,
                        bool pot = false)
    {
        return pool.GetTempBuffer(width, height, depth, format, cube, pot);
    }

    CameraTestScene engine;
    RenderBufferManager pool;
};

TEST_F(BufferPool, SizeCodesReferToTheCurrentCamerasPixels)
{
    // Codes -1 to -4 ask for the whole, a half, a third and a quarter of the camera's side,
    // rounded to the nearest pixel: for -3, 480 / 3 = 160 and 320 / 3 = 106.67, so 107. Width and
    // height are resolved separately, and a positive size is used as it is.
    const struct
    {
        int width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {{-1, -2, 480, 160}, {-3, -3, 160, 107}, {-4, 64, 120, 64}, {32, -1, 32, 320}};
    for (const auto& c : cases)
    {
        RenderTexture* texture = Take(c.width, c.height);
        ASSERT_NE(texture, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
    }
    EXPECT_EQ(RenderBufferManager::ResolveRelativeSize(-3, 100), 33);
    EXPECT_EQ(RenderBufferManager::ResolveRelativeSize(-3, 200), 67);
    // -7 is no size code and comes back unchanged, still negative; turning such a request down is
    // left to GetTempBuffer.
    EXPECT_EQ(RenderBufferManager::ResolveRelativeSize(-7, 200), -7);
}

TEST_F(BufferPool, UnusableRequestsGiveNull)
{
    EXPECT_EQ(Take(0, 64), nullptr);  // a code that is no size
    EXPECT_EQ(Take(-5, 64), nullptr); // likewise
    // A cube texture must be square with a power-of-two side. The camera's 480 x 320 and 64 x 32
    // are not square, and 48 is not a power of two; 64 x 64 meets both rules.
    EXPECT_EQ(Take(-1, -1, 0, 0, true), nullptr);
    EXPECT_EQ(Take(64, 32, 0, 0, true), nullptr);
    EXPECT_EQ(Take(48, 48, 0, 0, true), nullptr);
    EXPECT_EQ(Take(100000, 64), nullptr); // past anything a device renders into
    EXPECT_NE(Take(64, 64, 0, 0, true), nullptr);
    // With no current camera a relative size has nothing to refer to. The taken count of 1 is the
    // cube texture above, so refused requests are not entered as taken.
    engine.Manager().SetCurrentCamera(nullptr);
    EXPECT_EQ(Take(-1, -1), nullptr);
    EXPECT_EQ(pool.GetTakenCount(), 1u);
}

TEST_F(BufferPool, GivenBackTexturesAreReusedAndExpireAfterFiveFrames)
{
    RenderTexture* first = Take(64, 64);
    EXPECT_EQ(first->GetName(), "TempBuffer 1");
    EXPECT_EQ(first->GetHideFlags(), 4);
    // One collection ages the texture but leaves it in the pool, so the same object comes back,
    // and reuse does not give it a new number.
    pool.ReleaseTempBuffer(first);
    pool.GarbageCollect();
    EXPECT_EQ(Take(64, 64), first);
    EXPECT_EQ(first->GetName(), "TempBuffer 1");

    // Any other parameter makes a new texture with the next number.
    RenderTexture* other = Take(64, 64, 2);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetName(), "TempBuffer 2");

    pool.ReleaseTempBuffer(first);
    // The ID is kept because the pointer must not be used once the pool has destroyed the texture.
    // The age counts from this second release: collections 1 to 5 keep it and the sixth destroys
    // it.
    const int id = first->GetInstanceID();
    for (int frame = 1; frame <= 5; ++frame)
    {
        pool.GarbageCollect();
        ASSERT_NE(Object::LookupInstanceID(id), nullptr) << "collection " << frame;
    }
    pool.GarbageCollect();
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

TEST_F(BufferPool, OldestReleaseIsTakenFirstThenLowerInstanceID)
{
    RenderTexture* a = Take(16, 16);
    RenderTexture* b = Take(16, 16);
    // b is released one collection before a, so it counts as the older one although a was taken
    // first.
    pool.ReleaseTempBuffer(b);
    pool.GarbageCollect();
    pool.ReleaseTempBuffer(a);
    EXPECT_EQ(Take(16, 16), b);
    pool.GarbageCollect();
    pool.ReleaseTempBuffer(b);
    EXPECT_EQ(Take(16, 16), a); // a's release is older now
    // Given back in the same frame, the lower instance ID goes first, whatever the order of release.
    RenderTexture* c = Take(16, 16);
    // c is b again, the one texture free at that point, so the pair released here is the same as
    // before.
    pool.ReleaseTempBuffer(c);
    pool.ReleaseTempBuffer(a);
    RenderTexture* lower = a->GetInstanceID() < c->GetInstanceID() ? a : c;
    EXPECT_EQ(Take(16, 16), lower);
    EXPECT_EQ(Take(16, 16), lower == a ? c : a);
}

TEST_F(BufferPool, ReleasingWhatWasNotLentLogsOnceAndChangesNothing)
{
    RenderTexture* lent = Take(8, 8);
    // This valid release comes before the capture starts, so the log covers just the three calls
    // below. The second release of lent and the foreign texture log one message each; null logs
    // nothing.
    pool.ReleaseTempBuffer(lent);
    auto* foreign = static_cast<RenderTexture*>(Object::Produce(ClassID(RenderTexture)));
    LogCapture capture;
    pool.ReleaseTempBuffer(lent);
    pool.ReleaseTempBuffer(foreign);
    pool.ReleaseTempBuffer(nullptr);
    const std::string log = capture.Take();
    size_t count = 0;
    // Going on from at + 1 steps past the hit just counted; from at itself the loop would find it
    // again without end.
    for (size_t at = log.find("Attempting to release RenderTexture that were not gotten as a temp buffer");
         at != std::string::npos; at = log.find("Attempting to release", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    // The pool did not take the foreign texture in, so it is still the test's to delete.
    DeleteObject(foreign);
}

class OrderedFilter : public ImageFilter
{
public:
    // The name inside std::move is the parameter, which hides the member of the same name.
    OrderedFilter(int order, std::string name) : m_Order(order), name(std::move(name)) {}
    void RenderImage(RenderTexture*, RenderTexture*) override {}
    int GetSortOrder() const override { return m_Order; }

private:
    int m_Order;

public:
    std::string name;
};

TEST(ImageFilterChain, KeepsAscendingOrderWithTiesInInsertionOrder)
{
    // The filters are declared before the chain, which takes them by pointer, so they outlive it.
    // Both three and newThree sort as 3, so their order in the result shows the tie rule.
    OrderedFilter one(1, "1"), three(3, "3"), five(5, "5"), newThree(3, "new 3"), zero(0, "0");
    ImageFilters chain;
    for (ImageFilter* filter : std::vector<ImageFilter*>{&five, &one, &three, &newThree, &zero})
        chain.AddImageFilter(filter);
    std::string order;
    for (ImageFilter* filter : chain.GetFilters())
        order += static_cast<OrderedFilter*>(filter)->name + ",";
    EXPECT_EQ(order, "0,1,3,new 3,5,");
    // The second removal finds nothing and changes nothing: five filters less one leaves four.
    chain.RemoveImageFilter(&three);
    chain.RemoveImageFilter(&three);
    EXPECT_EQ(chain.GetFilters().size(), 4u);
}

TEST(ImageFilterChain, StepsAlternateBetweenTheBuffersAndEndInTheTarget)
{
    // Stand-ins: only their identity matters.
    auto* a = reinterpret_cast<RenderTexture*>(0x10);
    auto* b = reinterpret_cast<RenderTexture*>(0x20);
    auto* target = reinterpret_cast<RenderTexture*>(0x30);
    // Step n - 1 goes to a, and counting back from there the buffers alternate, so the scene
    // starts in a for 1 or 3 filters and in b for 2. In the rect case the scene starts in the
    // target itself, passes through a and ends in the target again.
    const struct
    {
        int filters;
        bool rect;
        std::vector<RenderTexture*> steps; // step 0 (the scene) to step n
    } cases[] = {
        {1, false, {a, nullptr}},
        {2, false, {b, a, nullptr}},
        {3, false, {a, b, a, nullptr}},
        {2, true, {target, a, target}},
    };
    for (const auto& c : cases)
        for (size_t step = 0; step < c.steps.size(); ++step)
            EXPECT_EQ(ImageFilters::TargetForStep(static_cast<int>(step), c.filters, a, b,
                                                  c.rect ? target : nullptr, c.rect),
                      c.steps[step])
                << c.filters << " filters, step " << step;
}

TEST(FlareRegistry, HandlesFollowTheLastEntry)
{
    CameraTestScene engine;
    FlareManager& manager = FlareManager::Get();
    const int h1 = manager.AddFlare(), h2 = manager.AddFlare(), h3 = manager.AddFlare();
    EXPECT_EQ(h2, h1 + 1);
    EXPECT_EQ(h3, h1 + 2);
    // A new handle is one more than the last entry's, not the lowest free number. With h3 gone the
    // last entry is h2, so h3 is given out again; with h2 gone the last is h3, so the gap stays
    // open.
    manager.DeleteFlare(h3);
    EXPECT_EQ(manager.AddFlare(), h3);
    manager.DeleteFlare(h2);
    EXPECT_EQ(manager.AddFlare(), h3 + 1);

    // A camera's visibilities follow the entries; an unknown handle changes nothing.
    Camera& camera = engine.AddCamera("camera");
    // The entries are now h1, h3 and h3 + 1. A camera added late still gets a visibility for each
    // of them, hence 3.
    manager.AddCamera(camera);
    ASSERT_EQ(manager.GetVisibilities(camera)->size(), 3u);
    manager.DeleteFlare(h1);
    manager.DeleteFlare(0);
    EXPECT_EQ(manager.GetVisibilities(camera)->size(), 2u);
    manager.RemoveCamera(camera);
    EXPECT_EQ(manager.GetVisibilities(camera), nullptr);
    for (const int handle : {h3, h3 + 1})
        manager.DeleteFlare(handle);
    EXPECT_TRUE(manager.GetEntries().empty());
}

TEST(FlareLayouts, ImagesLieWhereTheLayoutPutsThem)
{
    // An inset of 0.01 does not act alike in every layout: layout 0, image 0 is pulled in at all
    // four edges (0.01 to 0.99 and 0.01 to 0.49), while layout 1, image 1 is pulled in at the two
    // far edges alone (0 to 0.49 and 0.5 to 0.74).
    const struct
    {
        int layout, image;
        float inset;
        FlareTexRect expected;
    } cases[] = {
        {0, 2, 0.0f, {0.5f, 1.0f, 0.5f, 0.75f}},
        {0, 0, 0.01f, {0.01f, 0.99f, 0.01f, 0.49f}},
        {1, 4, 0.0f, {0.75f, 1.0f, 0.5f, 0.625f}},
        {1, 1, 0.01f, {0.0f, 0.49f, 0.5f, 0.74f}},
        {4, 5, 0.0f, {2.0f / 3, 1.0f, 1.0f / 3, 2.0f / 3}},
        {2, 0, 0.0f, {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        const FlareTexRect r = GetFlareTexCoords(c.layout, c.image, c.inset, c.inset);
        EXPECT_NEAR(r.uMin, c.expected.uMin, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.uMax, c.expected.uMax, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.vMin, c.expected.vMin, 1e-6f) << c.layout << "/" << c.image;
        EXPECT_NEAR(r.vMax, c.expected.vMax, 1e-6f) << c.layout << "/" << c.image;
    }
}
} // namespace
