// The program's own float trigonometry (platform/core/PortableMath.cpp): what every build of the
// game computes its rotations with, so that the desktop and the browser play the same match.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Maps a float's bits to an integer that grows with its value, so neighbouring floats differ by
// one. Positive floats already order that way; negative ones run backwards from the sign bit, so
// they are mirrored below zero: -0.0f has the bits INT32_MIN and becomes 0, the same as +0.0f, and
// the next float below it becomes -1.
int32_t Ordered(float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? std::numeric_limits<int32_t>::min() - i : i;
}
long UlpsApart(float a, float b) { return std::labs(static_cast<long>(Ordered(a)) - Ordered(b)); }

// Against the double-precision functions rounded to float: at most one unit in the last place.
TEST(PortableMath, WithinOneUlpOfTheDoubleResultAcrossTheRange) {
    uint32_t s = 12345;
    // A congruential generator with a fixed seed: unsigned overflow wraps by definition, so each
    // run tests the same inputs.
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(s)) / 2147483648.0f; // [-1, 1)
    };
    long worst = 0;
    for (int i = 0; i < 200000; i++) {
        const float a = next(), b = next();
        // Every fourth x reaches about 2000 radians, hundreds of turns, where reducing the angle
        // is hardest; the others stay within 8, a little over one turn.
        const float x = a * (i % 4 == 0 ? 2000.0f : 8.0f);
        const float y = a * 50.0f;
        // A float argument picks the float overload; the cast to double picks the reference.
        const struct { float got, want; } cases[] = {
            {std::sin(x), static_cast<float>(std::sin(static_cast<double>(x)))},
            {std::cos(x), static_cast<float>(std::cos(static_cast<double>(x)))},
            {std::tan(a), static_cast<float>(std::tan(static_cast<double>(a)))},
            {std::atan(y), static_cast<float>(std::atan(static_cast<double>(y)))},
            {std::atan2(a, b), static_cast<float>(std::atan2(static_cast<double>(a), static_cast<double>(b)))},
            {std::asin(a), static_cast<float>(std::asin(static_cast<double>(a)))},
            {std::acos(a), static_cast<float>(std::acos(static_cast<double>(a)))},
        };
        for (const auto& c : cases) worst = std::max(worst, UlpsApart(c.got, c.want));
    }
    EXPECT_LE(worst, 1);
}

TEST(PortableMath, EdgesFollowTheCLibraryRules) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265f;
    EXPECT_TRUE(std::isnan(std::sin(inf)));
    EXPECT_TRUE(std::isnan(std::cos(nan)));
    EXPECT_TRUE(std::isnan(std::asin(1.5f)));
    EXPECT_TRUE(std::isnan(std::acos(-1.01f)));
    // -0.0f equals 0.0f, so only the sign bit can tell that the sign was kept.
    EXPECT_TRUE(std::signbit(std::sin(-0.0f)));
    EXPECT_EQ(std::cos(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(std::atan2(0.0f, -0.0f), pi);
    EXPECT_FLOAT_EQ(std::atan2(-0.0f, -1.0f), -pi);
    EXPECT_TRUE(std::signbit(std::atan2(-0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(std::atan2(inf, -inf), 3.0f * pi / 4.0f);
    EXPECT_FLOAT_EQ(std::atan2(-1.0f, 0.0f), -pi / 2.0f);
    EXPECT_FLOAT_EQ(std::atan(-inf), -pi / 2.0f);
    EXPECT_FLOAT_EQ(std::acos(-1.0f), pi);
    EXPECT_FLOAT_EQ(std::asin(1.0f), pi / 2.0f);
    float s = 0, c = 0;
    // Compared exactly: the pair call may not differ from the separate ones even in the last bit.
    sincosf(0.5f, &s, &c);
    EXPECT_EQ(s, std::sin(0.5f));
    EXPECT_EQ(c, std::cos(0.5f));
}

}  // namespace
