#pragma once
// The largest counts the bindings take from scripts where the engine would otherwise size its lists by
// them. A mesh holds at most 65535 vertices, so no mesh needs more submeshes than that (nor a renderer more
// material slots), and a line, whose positions each become two vertices of one strip, no more positions
// than fit half of them.

constexpr int kMaxSubMeshCount = 65535;
constexpr int kMaxLinePositions = 65535 / 2;
