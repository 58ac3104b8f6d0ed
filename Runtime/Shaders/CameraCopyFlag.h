#pragma once
// Whether some material in use grabs the screen: screen cameras then draw into a texture first and copy
// it to the screen. Raised by material and renderer set-up, lowered only when a scene is loaded.

void SetCameraCopyNeeded(bool needed);
bool IsCameraCopyNeeded();
