// The game's own sine, cosine, tangent and their inverses for floats: the same bits in every build.
//
// The desktop's C library (glibc) and the browser build's (musl) round some results of sinf,
// cosf, atan2f, ... differently in the last bit. One bit is enough: a rotation differs, a distance
// compares the other way a little later, and a rival takes another path. These definitions take
// the place of the C library's functions in the whole program (a program's own definition comes
// before the libraries' at link time), so glm's quaternions and every std::sin(float) use them.
// The compilers are told not to evaluate these functions themselves (-fno-builtin-sinf, ...), as
// they would at build time with their own rounding.
//
// Everything is worked out in double precision with + - * / and sqrt alone, which IEEE 754 makes
// exact to the bit on every machine, and rounded to float once at the end: the results are the
// correctly rounded value in almost every case, and never more than one unit in the last place off.
//
// No <cmath> here: its declarations of these very functions carry library-specific attributes.

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kSixthPi = 5.23598775598298815659e-01;
constexpr double kSqrt3 = 1.73205080756887719318e+00;
constexpr double kTanTwelfthPi = 2.67949192431122695700e-01; // tan(pi/12)
// pi/2 in three parts of 33 bits each, so that k * part is exact for the k a float angle gives.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

bool IsNan(double x) { return x != x; }
double Abs(double x) { return x < 0 ? -x : x; }

// sin and cos of r, |r| <= pi/4, from their Taylor series (the last terms are below 1e-17).
double SinPoly(double r) {
    const double z = r * r;
    return r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
               z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0))))))));
}
double CosPoly(double r) {
    const double z = r * r;
    return 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
               z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))))))));
}

// x = quadrant * pi/2 + r with |r| <= pi/4 (slightly more for very large x, where a float angle
// means little anyway; the result is still the same everywhere).
double Reduce(double x, int& quadrant) {
    const double k = __builtin_floor(x * kTwoOverPi + 0.5);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double q = k - 4.0 * __builtin_floor(k * 0.25);
    quadrant = static_cast<int>(q);
    return r;
}

void SinCos(double x, double& s, double& c) {
    if (IsNan(x) || IsNan(x - x)) { // NaN or infinity
        s = c = x - x;
        return;
    }
    if (x == 0.0) { // keeps the sign of a zero
        s = x;
        c = 1.0;
        return;
    }
    int q = 0;
    double r = x;
    if (Abs(x) > kHalfPi * 0.5) r = Reduce(x, q);
    const double sr = SinPoly(r), cr = CosPoly(r);
    switch (q & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
}

// atan of a >= 0: brought into [0, tan(pi/12)], then its series (the last terms are below 1e-17).
double AtanNonNegative(double a) {
    double offset = 0.0, sign = 1.0;
    if (a > 1.0) {
        a = 1.0 / a;
        offset = kHalfPi;
        sign = -1.0;
    }
    double base = 0.0;
    if (a > kTanTwelfthPi) {
        a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
        base = kSixthPi;
    }
    const double z = a * a;
    double sum = 0.0;
    for (int n = 15; n >= 1; --n) sum = z * (1.0 / (2 * n + 1) * (n % 2 ? -1.0 : 1.0) + sum);
    return offset + sign * (base + a + a * sum);
}

double Atan(double t) { return t < 0 ? -AtanNonNegative(-t) : AtanNonNegative(t); }

double Atan2(double y, double x) {
    if (IsNan(x) || IsNan(y)) return x + y;
    const bool yNeg = __builtin_signbit(y), xNeg = __builtin_signbit(x);
    const bool xInf = IsNan(x - x), yInf = IsNan(y - y);
    if (y == 0.0) return xNeg ? (yNeg ? -kPi : kPi) : y; // keeps the sign of a zero y
    if (xInf && yInf) return (yNeg ? -1.0 : 1.0) * (xNeg ? 3.0 * kPi / 4.0 : kPi / 4.0);
    if (xInf) return xNeg ? (yNeg ? -kPi : kPi) : (yNeg ? -0.0 : 0.0);
    if (yInf || x == 0.0) return yNeg ? -kHalfPi : kHalfPi;
    if (Abs(y) <= Abs(x)) {
        const double r = Atan(y / x);
        return xNeg ? r + (yNeg ? -kPi : kPi) : r;
    }
    return (yNeg ? -kHalfPi : kHalfPi) - Atan(x / y);
}

double SquareRootOfOneMinusSquare(double x) { return __builtin_sqrt((1.0 - x) * (1.0 + x)); }

}  // namespace

extern "C" {

float sinf(float x) {
    double s, c;
    SinCos(x, s, c);
    return static_cast<float>(s);
}

float cosf(float x) {
    double s, c;
    SinCos(x, s, c);
    return static_cast<float>(c);
}

void sincosf(float x, float* s, float* c) {
    double sd, cd;
    SinCos(x, sd, cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

float tanf(float x) {
    double s, c;
    SinCos(x, s, c);
    return static_cast<float>(s / c);
}

float atanf(float x) {
    if (IsNan(x)) return x;
    if (IsNan(static_cast<double>(x) - x)) return static_cast<float>(x < 0 ? -kHalfPi : kHalfPi);
    return static_cast<float>(Atan(x));
}

float atan2f(float y, float x) { return static_cast<float>(Atan2(y, x)); }

float asinf(float x) {
    if (!(Abs(x) <= 1.0)) return (x - x) / (x - x); // NaN outside [-1, 1]
    return static_cast<float>(Atan2(x, SquareRootOfOneMinusSquare(x)));
}

float acosf(float x) {
    if (!(Abs(x) <= 1.0)) return (x - x) / (x - x);
    return static_cast<float>(Atan2(SquareRootOfOneMinusSquare(x), x));
}

}  // extern "C"
