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
    const double turns = x * kTwoOverPi;
    double k = 0.0;
    int quarter = 0;
    if (absolute(turns) < 0x1p30) {
        const long long whole = static_cast<long long>(turns < 0.0 ? turns - 0.5 : turns + 0.5);
        k = static_cast<double>(whole);
        quarter = static_cast<int>(whole & 3);
    } else {
        k = __builtin_floor(turns + 0.5);
        double modulo = __builtin_fmod(k, 4.0);
        if (modulo < 0.0) modulo += 4.0;
        quarter = static_cast<int>(modulo);
    }
    return {((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3, quarter};
}

// The Taylor coefficients, (-1)^n / (2n+1)! for the sine and (-1)^n / (2n)! for the cosine,
// worked out by the compiler in IEEE double arithmetic, the same on every build.
constexpr int kTerms = 12;
struct Coefficients {
    double sine[kTerms];
    double cosine[kTerms];
};

constexpr Coefficients taylorCoefficients() {
    Coefficients c{};
    double factorial = 1.0;
    for (int n = 1; n < 2 * kTerms + 2; ++n) {
        factorial *= n;
        const double term = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / factorial;
        if (n % 2 == 1 && n > 1) c.sine[(n - 1) / 2 - 1] = term;
        if (n % 2 == 0) c.cosine[n / 2 - 1] = term;
    }
    return c;
}

constexpr Coefficients kTaylor = taylorCoefficients();

// Sine and cosine on |r| <= pi/4, to the term below a double's last bit.
double sineOfReduced(double r) {
    const double r2 = r * r;
    double sum = kTaylor.sine[kTerms - 1];
    for (int n = kTerms - 2; n >= 0; --n)
        sum = kTaylor.sine[n] + r2 * sum;
    return r == 0.0 ? r : r + r * r2 * sum;  // -0 keeps its sign
}

double cosineOfReduced(double r) {
    const double r2 = r * r;
    double sum = kTaylor.cosine[kTerms - 1];
    for (int n = kTerms - 2; n >= 0; --n)
        sum = kTaylor.cosine[n] + r2 * sum;
    return 1.0 + r2 * sum;
}

// The sine of x plus `quarters` quarter turns: cos x is the sine a quarter turn on.
double sineTurned(double x, int quarters) {
    if (!isFinite(x)) return x - x;
    const Reduced reduced = reduce(x);
    switch ((reduced.quarter + quarters) & 3) {
        case 0:
            return sineOfReduced(reduced.r);
        case 1:
            return cosineOfReduced(reduced.r);
        case 2:
            return -sineOfReduced(reduced.r);
        default:
            return -cosineOfReduced(reduced.r);
    }
}

struct SineCosine {
    double sine;
    double cosine;
};

SineCosine sineCosine(double x) {
    return {sineTurned(x, 0), sineTurned(x, 1)};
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
    return sineTurned(x, 0);
}

double cos(double x) {
    return sineTurned(x, 1);
}

void sincos(double x, double* sine, double* cosine) {
    const SineCosine both = sineCosine(x);
    *sine = both.sine;
    *cosine = both.cosine;
}

float sinf(float x) {
    return static_cast<float>(sineTurned(x, 0));
}

float cosf(float x) {
    return static_cast<float>(sineTurned(x, 1));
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
