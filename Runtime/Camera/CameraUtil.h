#pragma once
// Small helpers of the camera code that other drawers share: pixel rectangles, the matrices for
// full-screen and pixel drawing, the device viewport with the screen orientation applied, and the
// point projections behind the camera's screen/world conversions.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDeviceGLES;

/// A rectangle in whole pixels.
struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;

    friend constexpr bool operator==(const RectInt& a, const RectInt& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

/// Each value rounded half away from zero.
RectInt RoundRectToInts(const Rectf& rect);

/// Orthographic matrix over the rectangle, near -1, far 100.
void SetOrthoFromRect(const Rectf& rect, Matrix4x4f& matrix);
/// (0, 0) unless the device asks for half-texel offsets; then (0.5, 0.5), y negated on the screen.
void GetHalfTexelOffset(float& x, float& y);
void ApplyHalfTexelOffset(bool flipY, Matrix4x4f& matrix);
/// The unit square as projection (with the half-texel offset of the current camera's pixel size) and an
/// identity model-view.
void LoadFullScreenOrthoMatrix();
void LoadPixelMatrix(const Rectf& rect, GfxDeviceGLES& device, bool loadIdentity, bool flipY);
/// Turns a rectangle in screen pixels into the device's viewport convention and orientation.
RectInt FlipScreenRectForViewport(GfxDeviceGLES& device, const RectInt& rect);
void SetGLViewport(const Rectf& rect);

/// The third column (the view axis) of a camera-to-world matrix.
Vector3f GetMatrixAxisZ(const Matrix4x4f& matrix);
/// World point to pixels: x, y inside the viewport, z the distance in front of the camera. False and the
/// zero vector when the point cannot be projected.
bool ProjectPoint(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                  const RectInt& viewport, Vector3f& out);
/// Pixels with z as a distance in front of the camera back to a world point. False and the zero vector
/// when it cannot be unprojected.
bool UnprojectPoint(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                    const RectInt& viewport, Vector3f& out);
