#pragma once
// Scaling a picture up to twice its size on the CPU, exactly as a GPU's bilinear filter would
// stretch it: every output pixel is 3/4 of its own texel and 1/4 of the neighbour on its side,
// in each direction, with the edges clamped.
//
// A renderer that runs on the CPU (Mesa's llvmpipe) pays several times more for a filtered
// full-size draw than for reading the small picture back, doing this and copying the result.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace render {

/// Doubles a 4-byte-per-pixel image (any channel order) of width x height into `dst`, which
/// holds 2 * width x 2 * height pixels, rows packed, first row first. The source rows start at
/// `src` and are `srcStride` bytes apart (negative to read the rows bottom up). Only source rows
/// rowBegin .. rowEnd - 1 are done (their two output rows each); by default all. `scratch` is
/// reused between calls.
void UpscaleTwice(const uint8_t* src, std::ptrdiff_t srcStride, int width, int height, uint8_t* dst,
                  std::vector<uint16_t>& scratch, int rowBegin = 0, int rowEnd = -1);

/// UpscaleTwice split between the calling thread and a helper thread it keeps.
class TwoThreadUpscaler {
public:
    TwoThreadUpscaler() = default;
    ~TwoThreadUpscaler();
    TwoThreadUpscaler(const TwoThreadUpscaler&) = delete;
    TwoThreadUpscaler& operator=(const TwoThreadUpscaler&) = delete;

    void Run(const uint8_t* src, std::ptrdiff_t srcStride, int width, int height, uint8_t* dst);

private:
    struct Job {
        const uint8_t* src;
        std::ptrdiff_t stride;
        int width, height;
        uint8_t* dst;
        int rowBegin, rowEnd;
    };
    void Work();

    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job job_{};
    bool pending_ = false, quit_ = false;
    std::vector<uint16_t> mine_, helpers_;
};

}  // namespace render
