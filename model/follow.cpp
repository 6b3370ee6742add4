#include "model/follow.h"

#include <cfloat>
#include <cmath>

#include "platform/user_services.h"

namespace {

// Per thread, so that runs on separate threads do not share their message state.
thread_local bool g_noSolutionShown = false;
thread_local int g_noSolutionCount = 0;

double Dot(const CDPoint& u, const CDPoint& v) { return u.x * v.x + u.y * v.y; }
double Norm2(const CDPoint& u) { return u.x * u.x + u.y * u.y; }
double Dist2(const CDPoint& u, const CDPoint& v) { return Norm2(u - v); }
CDPoint Mul(const CDPoint& u, double f) { return {u.x * f, u.y * f}; }

bool Finite(const CDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Replaces R only with a finite point: a degenerate step never puts NaN into a pose.
void Accept(CDPoint& R, const CDPoint& candidate)
{
    if (Finite(candidate)) R = candidate;
}

} // namespace

void BeginFollowMessages()
{
    g_noSolutionShown = false;
    g_noSolutionCount = 0;
}

void ReportNoSolution()
{
    ++g_noSolutionCount;
    if (g_noSolutionShown) return;
    g_noSolutionShown = true;
    platform::ShowMessage(kNoSolutionMessage);
}

int NoSolutionCount() { return g_noSolutionCount; }

namespace {

// The solver itself, inlined into the rules that call it at every step.
inline __attribute__((always_inline)) int Solve(double a, double b, double c, double* x1, double* x2)
{
    if (a != 0.0) {
        const double p = b / a;
        const double q = c / a;
        if (q == 0.0) {
            *x1 = 0.0;
            *x2 = -p;
            return 12;
        }
        const double h = p / 2.0;
        const double D = h * h - q;
        if (D > 0.0) {
            // The root of larger magnitude first, the other from the product of
            // the roots, so no difference of nearly equal numbers is formed.
            const double r = std::sqrt(D);
            *x1 = h > 0.0 ? -h - r : r - h;
            *x2 = q / *x1;
            return 10;
        }
        if (D < 0.0) {
            const double r = std::sqrt(-D);
            *x1 = r - h;
            *x2 = -h - r;
            return 11;
        }
        *x1 = *x2 = -h;
        return 1;
    }
    if (b != 0.0) {
        *x1 = 0.0;
        *x2 = -c / b;
        return 3;
    }
    *x1 = *x2 = DBL_MIN;
    return c == 0.0 ? -1 : 0;
}

} // namespace

int SolveQuadratic(double a, double b, double c, double* x1, double* x2) { return Solve(a, b, c, x1, x2); }

void FollowJasoA(const CDPoint& F, const CDPoint& /*P*/, const double& a, CDPoint& R)
{
    const CDPoint d = R - F;
    const double len = std::sqrt(Norm2(d));
    if (len == 0.0) return; // no direction to pull along: keep the rear
    Accept(R, F + Mul(d, a / len));
}

namespace {

// The rules' equations A t^2 + 2 beta t + C = 0 in the ordinary case, where the
// solver gives two distinct real roots (code 10): the same roots up to rounding,
// from the discriminant scaled by A^2, so that one division less stands between
// the old and the new rear. x1A is the root of larger magnitude times A, x2 the
// other root (the product of the roots is C / A). False for every other case:
// the caller then goes the solver's way.
inline __attribute__((always_inline)) bool TwoRoots(double A, double beta, double C, double* x1A, double* x2)
{
    if (!(A > 0.0) || C == 0.0) return false;
    const double D = beta * beta - A * C;
    if (!(D > 0.0) || !(D < DBL_MAX)) return false;
    const double r = std::sqrt(D);
    *x1A = beta > 0.0 ? -beta - r : r - beta;
    *x2 = C / *x1A;
    return std::isfinite(*x2);
}

// Of two candidates the one nearer to R; at equal distances the second.
inline CDPoint Nearer(const CDPoint& R, const CDPoint& c1, const CDPoint& c2)
{
    return Dist2(c1, R) < Dist2(c2, R) ? c1 : c2;
}

} // namespace

void FollowJasoB(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint U = P - R;
    const CDPoint V = F - P;
    const double A = Norm2(U);
    const double beta = Dot(U, V);
    const double C = Norm2(V) - a * a;
    double x1A = 0.0, x2 = 0.0;
    if (TwoRoots(A, beta, C, &x1A, &x2)) {
        // t = x1 when 0 <= x1 <= 1 (x1 = x1A / A, A > 0), otherwise x2.
        const double t = (0.0 <= x1A && x1A <= A) ? x1A / A : x2;
        Accept(R, R + Mul(U, 1.0 - t));
        return;
    }
    double x1 = 0.0;
    const int code = Solve(A, 2.0 * beta, C, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    double t = x1;
    if (code >= 10 && !(0.0 <= x1 && x1 <= 1.0)) t = x2;
    Accept(R, R + Mul(U, 1.0 - t));
}

namespace {

// Rule C's candidate of a root t: the point at the wheelbase from F toward the
// midpoint X = R - t U between the old rear and the point of the line.
inline CDPoint CandidateC(const CDPoint& F, const CDPoint& R, const CDPoint& U, double a, double t)
{
    const CDPoint X = R - Mul(U, t);
    const CDPoint d = X - F;
    const double len = std::sqrt(Norm2(d));
    if (len == 0.0) return X;
    return F + Mul(d, a / len);
}

} // namespace

void FollowJasoC(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint U = R - P;
    const CDPoint S = R - F;
    const double A = 4.0 * Norm2(U);
    const double beta = -2.0 * Dot(S, U);
    const double C = Norm2(S) - a * a;
    double x1 = 0.0, x2 = 0.0;
    // The solver's own roots here: which candidate is nearer turns on the
    // last bits where the chain runs straight (the two are then about the same
    // point), so the roots are taken exactly as the solver gives them.
    const int code = Solve(A, 2.0 * beta, C, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    const CDPoint c1 = CandidateC(F, R, U, a, x1);
    if (code < 10) {
        Accept(R, c1);
        return;
    }
    Accept(R, Nearer(R, c1, CandidateC(F, R, U, a, x2)));
}

void FollowOriginal(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint M = Mul((P - R) + (F - R), 0.5);
    const CDPoint V = F - R;
    const double A = Norm2(M);
    const double beta = -Dot(V, M);
    const double C = Norm2(V) - a * a;
    double x1 = 0.0, x2 = 0.0;
    if (TwoRoots(A, beta, C, &x1, &x2)) {
        // The candidates are R + t M, so the nearer one has the root of smaller
        // magnitude: x2, which is never larger than x1. Only where the two are
        // close in size (|x2| > |x1| / 2, that is 2 A |C| > x1A^2) are both
        // candidates measured as they are.
        if (2.0 * A * std::fabs(C) < x1 * x1) {
            Accept(R, R + Mul(M, x2));
            return;
        }
        x1 /= A;
        Accept(R, Nearer(R, R + Mul(M, x1), R + Mul(M, x2)));
        return;
    }
    const int code = Solve(A, 2.0 * beta, C, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    const CDPoint c1 = R + Mul(M, x1);
    if (code < 10) {
        Accept(R, c1);
        return;
    }
    Accept(R, Nearer(R, c1, R + Mul(M, x2)));
}

FollowRoutine FollowRoutineFor(int method)
{
    switch (method) {
    case FOLLOW_JASO_A: return FollowJasoA;
    case FOLLOW_JASO_B: return FollowJasoB;
    case FOLLOW_JASO_C: return FollowJasoC;
    case FOLLOW_ORIGINAL: return FollowOriginal;
    default: return nullptr;
    }
}

const char* FollowMethodText(int method)
{
    switch (method) {
    case FOLLOW_JASO_A: return "自動車規格 JASO Z 006 A法(手書き法)";
    case FOLLOW_JASO_B: return "自動車規格 JASO Z 006 B法(手書き法)";
    case FOLLOW_JASO_C: return "自動車規格 JASO Z 006 C法（プロッタ法）";
    case FOLLOW_ORIGINAL: return "作者オリジナル";
    default: return "";
    }
}
