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

void FollowJasoB(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint U = P - R;
    const CDPoint V = F - P;
    double x1 = 0.0, x2 = 0.0;
    const int code = Solve(Norm2(U), 2.0 * Dot(U, V), Norm2(V) - a * a, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    double t = x1;
    if (code >= 10 && !(0.0 <= x1 && x1 <= 1.0)) t = x2;
    Accept(R, R + Mul(U, 1.0 - t));
}

void FollowJasoC(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint U = R - P;
    const CDPoint S = R - F;
    double x1 = 0.0, x2 = 0.0;
    const int code = Solve(4.0 * Norm2(U), -4.0 * Dot(S, U), Norm2(S) - a * a, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    auto candidate = [&](double t) {
        const CDPoint X = R - Mul(U, t);
        const CDPoint d = X - F;
        const double len = std::sqrt(Norm2(d));
        if (len == 0.0) return X;
        return F + Mul(d, a / len);
    };
    const CDPoint c1 = candidate(x1);
    if (code < 10) {
        Accept(R, c1);
        return;
    }
    const CDPoint c2 = candidate(x2);
    Accept(R, Dist2(c1, R) < Dist2(c2, R) ? c1 : c2);
}

void FollowOriginal(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint M = Mul((P - R) + (F - R), 0.5);
    const CDPoint V = F - R;
    double x1 = 0.0, x2 = 0.0;
    const int code = Solve(Norm2(M), -2.0 * Dot(V, M), Norm2(V) - a * a, &x1, &x2);
    if (code < 1) {
        ReportNoSolution();
        return;
    }
    const CDPoint c1 = R + Mul(M, x1);
    if (code < 10) {
        Accept(R, c1);
        return;
    }
    const CDPoint c2 = R + Mul(M, x2);
    Accept(R, Dist2(c1, R) < Dist2(c2, R) ? c1 : c2);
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
