/*
 * Doubles a four-channel, 8-bit image in both directions with smooth blending. Each output pixel
 * takes 9/16 of its own source pixel, 3/16 of each of two direct neighbours and 1/16 of the
 * diagonal one. A source row gives two output rows and needs only the rows directly above and
 * below it, so separate ranges can be worked on at once. TwoThreadUpscaler uses this to share an
 * image between the caller and a helper thread that it keeps between runs.
 */
#include "platform/render/Upscale.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {
namespace {

// Rows are blended in 16 bits: the vertical pass keeps 3 * own + neighbour (weight 4), the
// horizontal pass 3 * own + neighbour of that (weight 16), rounded.

// Vertical pass for one source row: 3 * mid + side into out[1 .. width], the ends repeated.
void BlendRows(const uint8_t* mid, const uint8_t* side, int width, uint16_t* out) {
    int i = 0; // bytes
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Sums reach at most 4 * 255 = 1020, well within 16 bits. The plain loop below finishes an odd
    // last pixel, or the whole row without SSE2.
    for (; i + 8 <= width * 4; i += 8) { // two pixels
        const __m128i m = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mid + i)), zero);
        const __m128i s = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(side + i)), zero);
        const __m128i v = _mm_add_epi16(_mm_add_epi16(m, _mm_add_epi16(m, m)), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 + i), v);
    }
#endif
    for (; i < width * 4; ++i) out[4 + i] = static_cast<uint16_t>(3 * mid[i] + side[i]);
    // The extra pixel at each end lets the horizontal pass read a neighbour at the borders without
    // a special case.
    for (int c = 0; c < 4; ++c) {
        out[c] = out[4 + c];
        out[(width + 1) * 4 + c] = out[width * 4 + c];
    }
}

// Horizontal pass: each blended texel k gives output pixels 2k (leaning left) and 2k + 1.
void WidenRow(const uint16_t* v, int width, uint8_t* out) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(8);
    // The furthest load, at k = width - 2, ends exactly with the repeated pixel on the right.
    for (; k + 2 <= width; k += 2) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + (k + 1) * 4));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k * 4));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + (k + 2) * 4));
        const __m128i c3 = _mm_add_epi16(_mm_add_epi16(c, _mm_add_epi16(c, c)), half);
        const __m128i left = _mm_srli_epi16(_mm_add_epi16(c3, l), 4);
        const __m128i right = _mm_srli_epi16(_mm_add_epi16(c3, r), 4);
        // left0 right0 left1 right1: four output pixels in order
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 8),
                         _mm_packus_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right)));
    }
#endif
    for (; k < width; ++k)
        for (int c = 0; c < 4; ++c) {
            // Adding 8 before the shift by 4 rounds to nearest. With blended values 400 (colour
            // 100) and 800 (colour 200) to the left, the left pixel is (1200 + 8 + 800) >> 4 =
            // 125.
            const int own = 3 * v[(k + 1) * 4 + c] + 8;
            out[k * 8 + c] = static_cast<uint8_t>((own + v[k * 4 + c]) >> 4);
            out[k * 8 + 4 + c] = static_cast<uint8_t>((own + v[(k + 2) * 4 + c]) >> 4);
        }
}

}  // namespace

void UpscaleTwice(const uint8_t* src, std::ptrdiff_t srcStride, int width, int height, uint8_t* dst,
                  std::vector<uint16_t>& scratch, int rowBegin, int rowEnd) {
    if (width <= 0 || height <= 0) return;
    // A negative end stands for the last row.
    if (rowEnd < 0 || rowEnd > height) rowEnd = height;
    const size_t blended = static_cast<size_t>(width + 2) * 4;
    // Holds two blended rows, each with a spare pixel at both ends. The buffer is overwritten for
    // every source row, so calls running at the same time each need their own.
    scratch.resize(blended * 2);
    uint16_t* above = scratch.data();
    uint16_t* below = above + blended;
    const size_t outRow = static_cast<size_t>(width) * 8;
    // Rows are clamped to the whole image, not to the requested range, so a split image comes out
    // the same as one done in a single call. The signed stride also allows rows stored bottom up.
    auto row = [&](int y) { return src + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * srcStride; };
    for (int y = std::max(rowBegin, 0); y < rowEnd; ++y) {
        BlendRows(row(y), row(y - 1), width, above);
        BlendRows(row(y), row(y + 1), width, below);
        WidenRow(above, width, dst + static_cast<size_t>(2 * y) * outRow);
        WidenRow(below, width, dst + static_cast<size_t>(2 * y + 1) * outRow);
    }
}

TwoThreadUpscaler::~TwoThreadUpscaler() {
    if (!helper_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the helper can't miss it between checking its condition and
        // going to sleep.
        quit_ = true;
    }
    wake_.notify_one();
    helper_.join();
}

void TwoThreadUpscaler::Run(const uint8_t* src, std::ptrdiff_t srcStride, int width, int height, uint8_t* dst) {
    // The caller takes the upper half and the helper the rest: with height 5, source rows 0-1 and
    // 2-4, which write output rows 0-3 and 4-9. Calls on one object must not overlap, since they
    // share the job and the buffers.
    const int split = height / 2;
    if (split == 0) {
        UpscaleTwice(src, srcStride, width, height, dst, mine_);
        return;
    }
    // The helper starts with the first image tall enough to split and is reused afterwards.
    if (!helper_.joinable()) helper_ = std::thread([this] { Work(); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = Job{src, srcStride, width, height, dst, split, height};
        pending_ = true;
    }
    wake_.notify_one();
    UpscaleTwice(src, srcStride, width, height, dst, mine_, 0, split);
    std::unique_lock<std::mutex> lock(mutex_);
    // The job only borrows src and dst, so Run may not return before the helper has finished with
    // them.
    done_.wait(lock, [this] { return !pending_; });
}

void TwoThreadUpscaler::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a job posted before the helper gets here
        // isn't lost, and a spurious wake-up does nothing.
        wake_.wait(lock, [this] { return pending_ || quit_; });
        if (quit_) return;
        // Copied under the lock, then worked on without it, so the caller isn't held up during the
        // blending.
        const Job job = job_;
        lock.unlock();
        UpscaleTwice(job.src, job.stride, job.width, job.height, job.dst, helpers_, job.rowBegin, job.rowEnd);
        lock.lock();
        // Cleared under the lock only after the rows are written, so a caller that sees it false
        // also sees the finished pixels.
        pending_ = false;
        done_.notify_one();
    }
}

}  // namespace render
