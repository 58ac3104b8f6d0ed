// A menu-like GUI frame: the per-frame text upkeep, then 40 labels drawn through their style in the
// repaint event, frame after frame past the first few. The engine keeps each label's layout while it is
// drawn; the baseline, in the same run, is the same frame with every layout made again (what each frame
// paid while drawing did not mark a layout used). "ratio" is the baseline's time over the engine's (each
// the fastest frame of many, in the main thread's CPU time): above 1 the kept layouts are faster; "layouts"
// counts the layouts made while the engine's frames ran (0 once every label is kept).
#include "Benchmarks/BenchmarkSupport.h"
#include "External/GLContext/GLContext.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kLabels = 40;
const int kLabelLength = 12;

struct MenuScene
{
    GLContext* context = nullptr;
    TimeManager* time = nullptr;
    GUIStyle style;
    InputEvent event;
    std::vector<std::vector<uint16_t>> texts;

    MenuScene()
    {
        context = CreateGLContext();
        if (context == nullptr || !InitializeGfxDevice())
            return;
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        Object::InitializeClassesAfterGraphics();
        BuildMessageHandlerTables();
        InitializeTintvaultGlobals();
        SetNativeScreenSize(320, 480);
        GetScreenManager().SetResolution(320, 480, false);
        time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        time->Reset();
        time->ResetTime();
        time->SetCaptureFramerate(30);
        GetManagerTable().m_Managers[kTimeManagerSlot] = time;
        for (int frame = 0; frame < 10; ++frame)
            time->Update();

        // Glyphs 'a' and 'b', 8 pixels each, from one white atlas.
        auto* atlas = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        atlas->InitTexture(8, 8, kTexFormatAlpha8, 0, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                atlas->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        atlas->Apply();
        auto* font = static_cast<Font*>(Object::Produce(ClassID(Font)));
        font->SetGridFont(false);
        font->SetLineSpacing(10);
        for (int code : {'a', 'b'})
        {
            CharacterInfo info;
            info.index = code;
            info.uv = Rectf(0, 0, 1, 1);
            info.vert = Rectf(0, 0, 8, -8);
            info.width = 8;
            font->GetCharacterRects().push_back(info);
        }
        font->SetTexture(PPtr<Texture>(atlas));
        font->AwakeAfterLoad(1);
        style.font = font->GetInstanceID();
        style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
        style.clipping = 0;
        style.imagePosition = 3;
        // Distinct texts: label i spells i in binary with 'a' and 'b'.
        for (int i = 0; i < kLabels; ++i)
        {
            std::vector<uint16_t> text;
            for (int bit = 0; bit < kLabelLength; ++bit)
                text.push_back(((i >> bit) & 1) != 0 ? 'b' : 'a');
            texts.push_back(text);
        }
        GUI::SetEnabled(true);
        GUI::SetColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    }
    bool Valid() const { return time != nullptr; }

    void Frame(bool layoutsKept)
    {
        time->Update();
        if (!layoutsKept)
            GUITextMeshCache::Clear();
        GUITextMeshCache::ExpireUnused();
        event.type = kEventRepaint;
        GUIClip::Begin(event, kEventRepaint);
        for (int i = 0; i < kLabels; ++i)
        {
            UTF16String view;
            view.text = texts[i].data();
            view.length = static_cast<int>(texts[i].size());
            const float y = static_cast<float>(10 * i);
            style.Draw(Rectf(8, y, 120, 10), view, nullptr, false, false, false, false);
        }
        GUIClip::End(kEventRepaint);
        gGL.Finish();
    }
};

MenuScene& GetScene()
{
    static MenuScene* scene = new MenuScene();
    return *scene;
}

void BM_MenuFrame40LabelsKeptLayouts(benchmark::State& state)
{
    MenuScene& scene = GetScene();
    if (!scene.Valid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    // Both sides the fastest of many frames in this thread's CPU time: the GL driver's rasterizer threads
    // draw the same quads either way and would only blur the comparison.
    const double baseline = BenchmarkSupport::FastestSeconds([&] { scene.Frame(false); }, 50);
    GUITextMeshCache::Clear();
    scene.Frame(true);
    const int layoutsBefore = GUITextMeshCache::GetLayoutCount();
    const double kept = BenchmarkSupport::FastestSeconds([&] { scene.Frame(true); }, 50);
    for (auto _ : state)
        scene.Frame(true);
    state.counters["ratio"] = kept > 0.0 ? baseline / kept : 0.0;
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters["kept_ms"] = kept * 1e3;
    state.counters["layouts"] = static_cast<double>(GUITextMeshCache::GetLayoutCount() - layoutsBefore);
}
BENCHMARK(BM_MenuFrame40LabelsKeptLayouts);
} // namespace
