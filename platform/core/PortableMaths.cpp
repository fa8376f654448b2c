// The trigonometric functions of the game and of Bullet, the same to the last bit on every build.
//
// The C libraries differ in the last bit of these (glibc on the desktop, musl in the web build:
// sinf on about one argument in a hundred, asinf and tanf more often), and one bit in a
// player's turn grows into a different position a few chapters later, so the web build would
// play another game than the desktop. These definitions take the place of the C library's in
// every executable of the game (on the desktop also for Bullet's shared libraries, which find
// the executable's first): only +, -, *, / and square roots, which IEEE arithmetic rounds the
// same everywhere, on double precision, so the float results are those of the exact functions
// but in the rarest cases. Like the whole game it is compiled without contracting a*b+c into one
// fused step (CMakeLists.txt), which some machines would round once instead of twice.
//
// No C library header is included: its declarations of these functions differ in their
// exception specifications from one library to the next.

namespace {

// pi/2 in three parts, the first two of 33 bits, so that k times either is exact for the
// quarter turns k of any angle below a million radians.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

bool isNan(double x) {
    return x != x;
}

bool isFinite(double x) {
    return x - x == 0.0;
}

double absolute(double x) {
    return x < 0.0 ? -x : x;
}

bool hasSignBit(double x) {
    return __builtin_signbit(x);
}

double withSignOf(double magnitude, double sign) {
    return hasSignBit(sign) ? -absolute(magnitude) : absolute(magnitude);
}

// x as r + k pi/2 with |r| at most a little over pi/4; the quarter turn k modulo 4.
struct Reduced {
    double r;
    int quarter;
};

Reduced reduce(double x) {
    double k = x * kTwoOverPi;
    k = k < 0.0 ? -__builtin_floor(0.5 - k) : __builtin_floor(k + 0.5);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    double quarter = __builtin_fmod(k, 4.0);
    if (quarter < 0.0) quarter += 4.0;
    return {r, static_cast<int>(quarter)};
}

// The Taylor series of sine and cosine on |r| <= pi/4, nested (sin r = r (1 - r^2/(2 3) (1 -
// r^2/(4 5) (...)))), to the term below a double's last bit.
double sineOfReduced(double r) {
    const double r2 = r * r;
    double product = 1.0;
    for (int n = 23; n >= 3; n -= 2)
        product = 1.0 - r2 / (n * (n - 1)) * product;
    return r * product;
}

double cosineOfReduced(double r) {
    const double r2 = r * r;
    double product = 1.0;
    for (int n = 24; n >= 2; n -= 2)
        product = 1.0 - r2 / (n * (n - 1)) * product;
    return product;
}

struct SineCosine {
    double sine;
    double cosine;
};

SineCosine sineCosine(double x) {
    if (!isFinite(x)) return {x - x, x - x};
    const Reduced reduced = reduce(x);
    const double s = sineOfReduced(reduced.r);
    const double c = cosineOfReduced(reduced.r);
    switch (reduced.quarter) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

// atan on |t| <= 1: two halvings of the angle (atan t = 2 atan(t / (1 + sqrt(1 + t^2))))
// bring t below tan(pi/16), where the series converges fast.
double arcTangentOfSmall(double t) {
    for (int halving = 0; halving < 2; ++halving)
        t = t / (1.0 + __builtin_sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 0.0;
    for (int n = 29; n >= 3; n -= 2)
        sum = 1.0 / n - t2 * sum;
    return 4.0 * t * (1.0 - t2 * sum);
}

double arcTangent(double x) {
    if (isNan(x)) return x;
    if (absolute(x) <= 1.0) return arcTangentOfSmall(x);
    return withSignOf(kHalfPi - arcTangentOfSmall(1.0 / absolute(x)), x);
}

// As the C standard has it for zeros, infinities and NaNs.
double arcTangent2(double y, double x) {
    if (isNan(x) || isNan(y)) return x + y;
    if (y == 0.0) return x > 0.0 || (x == 0.0 && !hasSignBit(x)) ? y : withSignOf(kPi, y);
    if (x == 0.0) return withSignOf(kHalfPi, y);
    if (!isFinite(x)) {
        if (!isFinite(y)) return withSignOf(x > 0.0 ? kQuarterPi : 3.0 * kQuarterPi, y);
        return withSignOf(x > 0.0 ? 0.0 : kPi, y);
    }
    if (!isFinite(y)) return withSignOf(kHalfPi, y);
    const double angle = arcTangent(y / x);
    if (x > 0.0) return angle;
    return angle + withSignOf(kPi, y);
}

// sqrt(1 - x^2), as exact as the two factors make it.
double cathetus(double x) {
    return __builtin_sqrt((1.0 - x) * (1.0 + x));
}

}  // namespace

extern "C" {

double sin(double x) {
    return sineCosine(x).sine;
}

double cos(double x) {
    return sineCosine(x).cosine;
}

void sincos(double x, double* sine, double* cosine) {
    const SineCosine both = sineCosine(x);
    *sine = both.sine;
    *cosine = both.cosine;
}

float sinf(float x) {
    return static_cast<float>(sineCosine(x).sine);
}

float cosf(float x) {
    return static_cast<float>(sineCosine(x).cosine);
}

void sincosf(float x, float* sine, float* cosine) {
    const SineCosine both = sineCosine(x);
    *sine = static_cast<float>(both.sine);
    *cosine = static_cast<float>(both.cosine);
}

float tanf(float x) {
    const SineCosine both = sineCosine(x);
    return static_cast<float>(both.sine / both.cosine);
}

float atanf(float x) {
    return static_cast<float>(arcTangent(x));
}

float atan2f(float y, float x) {
    return static_cast<float>(arcTangent2(y, x));
}

float asinf(float x) {
    if (!(absolute(x) <= 1.0)) return (x - x) / (x - x);
    return static_cast<float>(arcTangent2(x, cathetus(x)));
}

float acosf(float x) {
    if (!(absolute(x) <= 1.0)) return (x - x) / (x - x);
    return static_cast<float>(arcTangent2(cathetus(x), x));
}

}  // extern "C"
