// Cost of rendering one decoded picture into a 360×360 JPEG (crop, scale, turn, compress), the
// per-picture work of the video converter that runs in parallel with decoding.
#include "media/video/FrameRenderContext.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
}

using namespace korvel;

namespace {

// The caller owns the frame and releases it with av_frame_free.
AVFrame* testPicture(int width, int height)
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    // Works out the plane sizes from the format, width and height, so those must be set first.
    av_frame_get_buffer(f, 0);
    // Rows are addressed through linesize, which may exceed the width because of padding. At x =
    // 10, y = 5 the value is 70 + 15 = 85.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f->data[0][y * f->linesize[0] + x] = uint8_t((x * 7 + y * 3) & 0xFF);
    // In 4:2:0 both chroma planes have half the width and height.
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x)
                f->data[p][y * f->linesize[p] + x] = uint8_t((x * p + y) & 0xFF);
    f->colorspace = AVCOL_SPC_BT709;
    return f;
}

void renderCase(benchmark::State& state, ImageOrientation orientation, std::optional<QRectF> crop)
{
    AVFrame* frame = testPicture(1920, 1080);
    // Made once outside the loop, so its construction is not timed and each iteration reuses it.
    FrameRenderContext context;
    for (auto _ : state) {
        auto jpeg = renderJPEGFrame(frame, orientation, crop, context);
        benchmark::DoNotOptimize(jpeg);
    }
    av_frame_free(&frame);
}

void BM_CentreSquare1080p(benchmark::State& s)
{
    renderCase(s, ImageOrientation::up, std::nullopt);
}
void BM_Crop1080pTurned(benchmark::State& s)
{
    // The crop reaches y = 1300, past the 1080 stored rows but inside the 1080×1920 picture after
    // a quarter turn.
    renderCase(s, ImageOrientation::right, QRectF(100, 400, 900, 900));
}

} // namespace

BENCHMARK(BM_CentreSquare1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crop1080pTurned)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
