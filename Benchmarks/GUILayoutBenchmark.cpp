// One GUI frame (the layout event and the repaint event) of 200 buttons placed by automatic layout, beside
// the same 200 buttons at fixed rectangles in the same run. Both run the managed controls, control IDs and
// layout passes through the embedding; the native style drawing is stood in for, so the ratio (fixed-rect
// time over layout time) is the layout's own cost.

#include "BenchmarkSupport.h"
#include "Managed/Tests/Support/ScriptingTestHost.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const int kControls = 200;

struct GUIFrames
{
    GUIFrames()
    {
        ScriptingTest::StartOnce();
        const std::string path = std::string(ScriptingTest::ManagedFolder()) + "/PlainGuiBenchmark.dll";
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
        if (assembly == nullptr)
            return;
        MonoClass* loops = mono_class_from_name(mono_assembly_get_image(assembly), "", "GUIBenchmarkLoops");
        if (loops == nullptr)
            return;
        layoutFrame = mono_class_get_method_from_name(loops, "LayoutFrame", 1);
        fixedFrame = mono_class_get_method_from_name(loops, "FixedFrame", 1);
    }

    bool Run(MonoMethod* frame) const
    {
        int controls = kControls;
        void* arguments[] = {&controls};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(frame, nullptr, arguments, &exception);
        return exception == nullptr;
    }

    MonoMethod* layoutFrame = nullptr;
    MonoMethod* fixedFrame = nullptr;
};

GUIFrames& Frames()
{
    static GUIFrames frames;
    return frames;
}

void BM_GUIFrame200LayoutButtons(benchmark::State& state)
{
    GUIFrames& frames = Frames();
    if (frames.layoutFrame == nullptr || frames.fixedFrame == nullptr)
    {
        state.SkipWithError("PlainGuiBenchmark.dll or its frames are missing");
        return;
    }
    // The first frames create the owner's records and the state of every control.
    if (!frames.Run(frames.layoutFrame) || !frames.Run(frames.fixedFrame))
    {
        state.SkipWithError("a GUI frame raised an exception");
        return;
    }
    const double baseline = BenchmarkSupport::FastestSeconds([&] { frames.Run(frames.fixedFrame); }, 200);
    for (auto _ : state)
        frames.Run(frames.layoutFrame);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_GUIFrame200LayoutButtons);
} // namespace
