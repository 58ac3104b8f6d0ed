#pragma once
// The layer weights of one sample, exposed for the blending tests and benchmarks.
#include "Runtime/Animation/Animation.h"

/// One weight per entry of the sorted active list for the selected entries (0 for the others); the
/// top layer takes weight first and the weights of one target add up to 1.
void ComputeLayerWeights(const Animation::States& active, const bool* selected, float* weights);
void ComputeLayerWeightsForMask(const Animation::States& active, int mask, float* weights);
