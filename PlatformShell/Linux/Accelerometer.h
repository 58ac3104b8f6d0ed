#pragma once
// The device's accelerometer as the shell sees it: registered with the application shell as its delegate at
// 60 samples a second, and watched every frame. Until the first sample arrives (or whenever the delegate
// was taken away) the watchdog registers it again every 90 frames, the first time on the first frame.
// This machine has no accelerometer: samples come only from the input layer, so the watchdog keeps
// re-registering, as it does on a device whose sensor never answers.

/// Makes the shell the accelerometer's delegate, at 1/60 s between samples.
void RegisterAccelerometer();
/// Takes the delegate away (the system may do so); the watchdog notices.
void UnregisterAccelerometer();
bool IsAccelerometerRegistered();
/// A sample from the accelerometer: passed to the player, and marks the data as received for good.
void AccelerometerDidAccelerate(float x, float y, float z, double timestamp);
/// The frame's watchdog step (after the player's frame).
void RunAccelerometerWatchdog();
/// Back to the launch state: nothing received, nothing registered, the counter at 0.
void ResetAccelerometer();

/// The player's entry for one accelerometer sample: it becomes an acceleration event of the frame.
void iPhoneAccelerometerSample(float x, float y, float z, double timestamp);
