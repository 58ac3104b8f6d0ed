#pragma once

/// Raw 2D gradient noise, mirrored at both axes; 0 at every integer lattice point.
float PerlinNoise(float x, float y);
/// The noise scaled to about 0..1: (PerlinNoise(x, y) + 0.69) / 1.483.
float PerlinNoiseNormalized(float x, float y);
