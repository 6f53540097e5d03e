// What the window pays when the glyph atlas changes: two frames of a 1280x720 window whose UI
// draws from a 1024 x 4096 one-channel atlas (its size for most of a match), after a change to
// it. The CPU time is the main thread's: the frames alone take about 1.1 ms of it.
//
//   GlyphAtlasChange/0   a new glyph: its shelf's 40 rows changed in place
//   GlyphAtlasChange/1   the same change sent as a whole new image (the plain way)
//   GlyphAtlasChange/2   the atlas made taller, 2048 to 4096 rows, in place
//   GlyphAtlasChange/3   the same growth sent as a whole new image
//
// Under Mesa's software renderer with LP_NUM_THREADS=2 unless the environment says otherwise
// (xvfb-run -a -s "-screen 0 1280x720x24"); without a display it reports an error line.
#include <benchmark/benchmark.h>

#ifdef TORNADO_HAVE_SDL
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include "bench/BenchWindow.h"
#include "platform/render/Frustum.h"
#include "platform/render/Textures.h"

namespace {

constexpr int kWidth = 1024, kRows = 4096, kGlyphRows = 40;

void BM_GlyphAtlasChange(benchmark::State& state) {
    std::unique_ptr<SdlBackend> backend = bench::OpenWindow(state);
    if (!backend) return;
    const int kind = static_cast<int>(state.range(0));
    const bool inPlace = kind % 2 == 0, grows = kind >= 2;
    auto atlasOf = [](int rows) {
        render::TextureData t{kWidth, rows, 1, {}};
        t.pixels.reserve(static_cast<size_t>(kWidth) * 4096);
        t.pixels.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(rows), 0);
        for (size_t i = 0; i < t.pixels.size(); i += 7) t.pixels[i] = static_cast<uint8_t>(i);
        return t;
    };
    const int startRows = grows ? kRows / 2 : kRows;
    const render::TextureId atlas = render::RegisterTexture(atlasOf(startRows));
    render::FrameData frame;
    frame.camera.view = render::LookAtView({0, 10, 0}, {0, 20, 1});
    render::UIBatch text; // a line of glyph-sized quads across the screen
    text.texture = atlas;
    text.isFontAtlas = true;
    for (int q = 0; q < 60; ++q)
        for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
            text.vertices.push_back(render::UIVertex{{30.0f * static_cast<float>(q) + c.x * 28.0f, 500.0f + c.y * 40.0f},
                                                     {(static_cast<float>(q) + c.x) / 64.0f, c.y * 0.02f},
                                                     glm::vec4(1.0f)});
    frame.ui.push_back(text);
    InputState input;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            backend->PollInput(input);
            backend->Present(frame);
        }
    };
    frames(5);
    int row = 0;
    for (auto _ : state) {
        if (grows) {
            state.PauseTiming();
            render::UpdateTexture(atlas, atlasOf(startRows));
            frames(3);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        render::TextureData& t = *render::EditTexture(atlas);
        if (grows) {
            t.height = kRows;
            t.pixels.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(t.height), 0);
        }
        row = (row + kGlyphRows) % (t.height - kGlyphRows);
        for (int r = row; r < row + kGlyphRows; ++r) t.pixels[static_cast<size_t>(r) * kWidth + 5] ^= 0x55;
        if (inPlace) render::TextureRowsChanged(atlas, {{row, row + kGlyphRows}});
        else render::UpdateTexture(atlas, t); // a copy of the whole, as it was sent before
        frames(2);                            // the UI is drawn at the start of the next frame
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_GlyphAtlasChange)->DenseRange(0, 3)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // TORNADO_HAVE_SDL
