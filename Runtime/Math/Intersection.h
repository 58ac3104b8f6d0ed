#pragma once
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Ray.h"

/// Strict on every axis: boxes that only touch do not overlap.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
/// Strict: a sphere that only touches the box does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
/// Slab test. outEnter is negative when the ray starts inside the box. A zero direction component gives
/// infinite slab distances; a ray that runs along a face counts as inside that slab.
bool IntersectRayAABBRange(const Ray& ray, const AABB& box, float& outEnter, float& outExit);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outEnter);
