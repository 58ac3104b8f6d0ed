#pragma once
// A camera's image-filter chain. When the chain holds filters the camera draws its scene into a lent
// render texture; afterwards each filter reads the previous picture and writes the next, the last one
// into the camera's real target. Script behaviours with "OnRenderImage" are filters, and so is the
// built-in copy filter, which a screen camera gets when some material in use grabs the screen.
//
// The chain needs render textures the device can really draw into. When a lent buffer cannot get a
// device surface the chain stays off for the render: the scene goes straight to the camera's target and
// no filter runs, so the target keeps the scene's pixels.

#include <vector>

class RenderTexture;

class ImageFilter
{
public:
    /// Reads source and writes destination; null stands for the screen.
    virtual void RenderImage(RenderTexture* source, RenderTexture* destination) = 0;
    virtual int GetSortOrder() const = 0;

protected:
    ~ImageFilter() = default;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    /// Keeps the chain in ascending sort order; equal orders keep their insertion order.
    void AddImageFilter(ImageFilter* filter);
    void RemoveImageFilter(ImageFilter* filter);
    /// Before the camera draws: the shared copy filter in or out, and the buffers the chain needs.
    void Prepare(RenderTexture* target);
    /// The texture step i draws into (step 0 is the scene, step n the last filter); null is the screen.
    RenderTexture* GetTargetForStep(int step, RenderTexture* target) const;
    /// After the scene and the render layers: runs every filter.
    void Apply(RenderTexture* target);
    /// At the end of every camera render.
    void ReleaseTemporaries();

    const std::vector<ImageFilter*>& GetFilters() const { return m_Filters; }
    RenderTexture* GetTempBuffer(int index) const { return m_TempBuffers[index]; }
    /// True between a Prepare that found working buffers and the release.
    bool IsActive() const { return m_Active; }

    /// Step i's target for n filters, buffers a and b and the camera target; rectTarget says the target
    /// is a "2D rectangle" texture, which then stands in for b.
    static RenderTexture* TargetForStep(int step, int filterCount, RenderTexture* a, RenderTexture* b,
                                        RenderTexture* target, bool rectTarget);

private:
    std::vector<ImageFilter*> m_Filters;
    RenderTexture* m_TempBuffers[2] = {nullptr, nullptr};
    bool m_Active = false;
};

/// The filter that only copies its source to its destination.
class CameraCopyFilter : public ImageFilter
{
public:
    void RenderImage(RenderTexture* source, RenderTexture* destination) override;
    int GetSortOrder() const override { return 100000; }
    static CameraCopyFilter& Get();
    static bool Exists();
};

/// Render textures are usable and the device can render into them and read them back.
bool AreImageFiltersUsable();
