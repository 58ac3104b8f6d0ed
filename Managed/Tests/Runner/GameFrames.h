#pragma once
// Frames for the managed tests: a time manager that moves game time by 1/50 s a frame (times the time
// scale), the audio manager on OpenAL Soft's loopback device, and the internal calls of ZelvoTests.Frames
// through which a test steps frames, makes tone clips, names tags and listens to the mix.

namespace ScriptingTest
{
class Scene;
}

namespace GameFrames
{
void Install(ScriptingTest::Scene& scene);
void Uninstall();
} // namespace GameFrames
