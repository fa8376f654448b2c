#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// The game's trigonometry (platform/core/PortableMaths.cpp) stands in for the C library's, so
// the desktop and the web build compute the same bits. These arguments are ones where glibc's
// float functions are a bit off the exact result (and musl's are off elsewhere): each must come
// out as the exact value rounded to a float.

namespace engine::testing {
namespace {

// Read through volatile, so the compiler cannot work the results out itself.
float opaque(float value) {
    volatile float kept = value;
    return kept;
}

TEST(PortableMathsTest, EachFunctionIsTheExactValueRoundedToAFloat) {
    enum class Function { Sin, Cos, Tan, Atan, Asin, Acos, Atan2 };
    struct Case {
        Function function;
        float y;  // the argument, or atan2's first
        float x;  // atan2's second
        float exact;
    };
    const Case cases[] = {
        {Function::Sin, -0x1.9db5acp+2f, 0.f, -0x1.70b94cp-3f},
        {Function::Sin, 0x1.d442b8p+1f, 0.f, -0x1.f9dd38p-2f},
        {Function::Cos, 0x1.c9da84p+2f, 0.f, 0x1.49d8dap-1f},
        {Function::Cos, 0x1.3b59ep+0f, 0.f, 0x1.547bap-2f},
        {Function::Tan, -0x1.ba177p+2f, 0.f, -0x1.7101d6p-1f},
        {Function::Tan, -0x1.f3ccdp+0f, 0.f, 0x1.3f0948p+1f},
        {Function::Atan, -0x1.e21e9p+0f, 0.f, -0x1.15299ap+0f},
        {Function::Atan, 0x1.d106a8p+1f, 0.f, 0x1.4d5c9ep+0f},
        {Function::Asin, 0x1.d30dfp-2f, 0.f, 0x1.e4fbc6p-2f},
        {Function::Asin, -0x1.ea9688p-2f, 0.f, -0x1.ff9bbcp-2f},
        {Function::Acos, -0x1.92372p-3f, 0.f, 0x1.c4bacep+0f},
        {Function::Acos, -0x1.0bb948p-1f, 0.f, 0x1.0f7e5ap+1f},
        {Function::Atan2, -0x1.a92eap-1f, -0x1.5e8c2p+0f, -0x1.4c582ap+1f},
        {Function::Atan2, 0x1.f5a6ep+2f, -0x1.300088p+2f, 0x1.0ecc8ep+1f},
    };
    for (const Case& c : cases) {
        const float y = opaque(c.y);
        const float x = opaque(c.x);
        float got = 0.f;
        switch (c.function) {
            case Function::Sin:
                got = std::sin(y);
                break;
            case Function::Cos:
                got = std::cos(y);
                break;
            case Function::Tan:
                got = std::tan(y);
                break;
            case Function::Atan:
                got = std::atan(y);
                break;
            case Function::Asin:
                got = std::asin(y);
                break;
            case Function::Acos:
                got = std::acos(y);
                break;
            case Function::Atan2:
                got = std::atan2(y, x);
                break;
        }
        EXPECT_EQ(got, c.exact) << "function " << static_cast<int>(c.function) << " of "
                                << std::hexfloat << c.y << ", " << c.x << ": " << got;
    }
}

TEST(PortableMathsTest, ZerosInfinitiesAndNansAreAsTheCStandardHasThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = 0x1.921fb6p+1f;
    struct Case {
        float y, x, atan2;
    };
    const Case cases[] = {
        {0.f, 1.f, 0.f},    {-0.f, 1.f, -0.f},     {0.f, -0.f, pi},    {-0.f, -1.f, -pi},
        {1.f, 0.f, pi / 2}, {-1.f, -0.f, -pi / 2}, {inf, inf, pi / 4}, {-inf, -inf, -3 * pi / 4},
        {1.f, -inf, pi},    {-1.f, inf, -0.f},     {inf, 1.f, pi / 2},
    };
    for (const Case& c : cases) {
        const float got = std::atan2(opaque(c.y), opaque(c.x));
        EXPECT_EQ(got, c.atan2) << c.y << ", " << c.x;
        EXPECT_EQ(std::signbit(got), std::signbit(c.atan2)) << c.y << ", " << c.x;
    }
    EXPECT_TRUE(std::isnan(std::atan2(opaque(NAN), opaque(1.f))));
    EXPECT_TRUE(std::isnan(std::sin(opaque(inf))));
    EXPECT_TRUE(std::isnan(std::cos(opaque(-inf))));
    EXPECT_TRUE(std::isnan(std::asin(opaque(1.5f))));
    EXPECT_TRUE(std::isnan(std::acos(opaque(-1.5f))));
    EXPECT_TRUE(std::signbit(std::sin(opaque(-0.f))));
    EXPECT_TRUE(std::signbit(std::atan(opaque(-0.f))));
    EXPECT_EQ(std::atan(opaque(-inf)), -pi / 2);
    EXPECT_EQ(std::acos(opaque(1.f)), 0.f);
}

}  // namespace
}  // namespace engine::testing
