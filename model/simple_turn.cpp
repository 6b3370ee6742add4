#include "model/simple_turn.h"

#include <cfloat>
#include <cmath>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/clothoid.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// A part of length len cut into whole spacings and a remainder. Rounding can
// leave a remainder of almost a whole spacing although the quotient already
// counts that spacing (the remainder point would lie one spacing beyond the
// end), or a remainder of a few units in the last place (a second point on the
// end): both are no remainder.
struct Split {
    long n = 0;
    double r = 0.0;
};

bool SplitLength(double len, double s, double& budget, Split& out)
{
    const double q = std::floor(len / s);
    if (!std::isfinite(q) || q > budget)
        return false;
    out.n = q > 0.0 ? static_cast<long>(q) : 0;
    out.r = std::fmod(len, s);
    if (out.r != 0.0 && ((std::fabs(s - out.r) <= 1e-9 * s && q * s >= len - 1e-9 * s) ||
                         std::fabs(out.r) <= 1e-9 * s))
        out.r = 0.0;
    budget -= q > 0.0 ? q + 1.0 : 1.0;
    return true;
}

CDPoint Rotated(CDPoint p, double a) { return p.Rotate(a); }

} // namespace

bool CLocusManeger::MakeSimpleTurnPath(SimpleTurnParams* pp)
{
    if (!pp || !m_pCar || !m_pTurnPath)
        return false;
    CBoneRunState* rs = m_pCar->GetRunState();
    CDPointList& path = *m_pTurnPath;
    path.clear();

    pp->m_dConvergeAngle *= kDegToRad;
    pp->m_dArcAngle *= kDegToRad;
    pp->m_dDivergeAngle *= kDegToRad;
    const double thIn = pp->m_dConvergeAngle;
    const double thArc = pp->m_dArcAngle;
    const double thOut = pp->m_dDivergeAngle;
    const double R = pp->m_dRadius;
    const double s = rs->m_dDrawStep * 0.1;

    // Values no page can produce (they come from a document) build no path; the
    // run's check of the conditions names them to the user.
    if (!(s > 0.0) || !std::isfinite(s) || !(R > 0.0) || !std::isfinite(R) ||
        !std::isfinite(thIn) || !std::isfinite(thArc) || !std::isfinite(thOut) ||
        !std::isfinite(pp->m_dStraightBefore) || !std::isfinite(pp->m_dStraightAfter) ||
        !std::isfinite(pp->m_dHeading))
        return false;

    double budget = kMaxRunPoints;
    auto tooLong = [&]() {
        path.clear();
        platform::ShowMessage("単純旋回の軌跡が長すぎるため計算できません。\n旋回条件を確認してください。");
        return false;
    };

    CDPoint P(0.0, 0.0);
    CDPoint E(0.0, 0.0);
    Split sp;

    // First straight.
    if (pp->m_dStraightBefore != 0.0) {
        if (!SplitLength(pp->m_dStraightBefore, s, budget, sp))
            return tooLong();
        for (long i = 0; i < sp.n; ++i) {
            P.x += s;
            path.push_back(P);
        }
        if (sp.r != 0.0) {
            P.x += sp.r;
            path.push_back(P);
        }
        E = P;
    }

    // Run-in clothoid, ending with the curvature of the arc.
    CDPoint Z(0.0, 0.0);
    CClothoid clothoid;
    if (thIn != 0.0 && pp->m_nStartMethod == TRANSITION_CLOTHOID) {
        const double u = clothoid.FindUnitLength(thIn);
        if (u == DBL_MAX) {
            platform::ShowMessage("Kin:入力角エラー");
            return false;
        }
        if (u == DBL_MIN) {
            platform::ShowMessage("Kin:角度捕捉エラー");
            return false;
        }
        const double A = R * u;
        const double Lc = R * u * u;
        if (!SplitLength(Lc, s, budget, sp))
            return tooLong();
        double L = s;
        for (long i = 1; i <= sp.n - 1; ++i) {
            double x, y;
            clothoid.Evaluate(L, A);
            clothoid.GetPoint(&x, &y);
            P = E + CDPoint(x, y);
            path.push_back(P);
            L += s;
        }
        double x, y;
        clothoid.Evaluate(Lc, A);
        clothoid.GetPoint(&x, &y);
        P = E + CDPoint(x, y);
        path.push_back(P);
        E = P;
        Z = E + R * CDPoint(-std::sin(thIn), std::cos(thIn));
    }
    rs->m_ptCentre = Z;

    // Circular arc.
    if (thArc != 0.0) {
        if (thIn == 0.0)
            Z = E + CDPoint(0.0, R);
        else if (pp->m_nStartMethod == TRANSITION_STATIONARY)
            Z = E + Rotated(CDPoint(0.0, R), thIn);
        rs->m_ptCentre = Z;
        if (!SplitLength(thArc * R, s, budget, sp))
            return tooLong();
        const double delta = s / R;
        for (long i = 0; i < sp.n; ++i) {
            P.RotateAbout(Z, delta);
            path.push_back(P);
        }
        if (sp.r != 0.0) {
            P.RotateAbout(Z, sp.r / R);
            path.push_back(P);
        }
        E = P;
    }

    // Run-out clothoid, walked from its arc end towards its straight end.
    if (thOut != 0.0 && pp->m_nEndMethod == TRANSITION_CLOTHOID) {
        const double u = clothoid.FindUnitLength(thOut);
        if (u == DBL_MAX) {
            platform::ShowMessage("Kout:入力角エラー");
            return false;
        }
        if (u == DBL_MIN) {
            platform::ShowMessage("Kout:角度捕捉エラー");
            return false;
        }
        const double A = R * u;
        const double Lc = R * u * u;
        if (!SplitLength(Lc, s, budget, sp))
            return tooLong();
        const double turn = thArc + thOut + thIn + kHalfPi;
        auto q = [&](double L) {
            double x, y;
            clothoid.Evaluate(L, A);
            clothoid.GetPoint(&x, &y);
            return Rotated(CDPoint(y, x), turn);
        };
        const CDPoint qEnd = q(Lc);
        const CDPoint base = E;
        bool produced = false;
        double L = Lc;
        for (long i = 0; i < sp.n - 1; ++i) {
            P = base + q(L) - qEnd;
            path.push_back(P);
            produced = true;
            L -= s;
        }
        if (sp.r != 0.0) {
            P = base + q(sp.r) - qEnd;
            path.push_back(P);
            produced = true;
        }
        if (produced)
            E = P;
    }

    // Last straight.
    if (pp->m_dStraightAfter != 0.0) {
        double phi = thArc + thIn;
        if (pp->m_nEndMethod == TRANSITION_CLOTHOID)
            phi += thOut;
        else if (pp->m_nEndMethod == TRANSITION_STATIONARY)
            phi -= thOut;
        if (!SplitLength(pp->m_dStraightAfter, s, budget, sp))
            return tooLong();
        CDPoint D(0.0, 0.0);
        for (long i = 0; i < sp.n; ++i) {
            D.x += s;
            path.push_back(E + Rotated(D, phi));
        }
        if (sp.r != 0.0) {
            D.x += sp.r;
            path.push_back(E + Rotated(D, phi));
        }
    }

    // Clockwise turns are the mirror image.
    if (m_dSense == -1.0) {
        for (CDPoint& p : path)
            p.y = -p.y;
        rs->m_ptCentre.y = -rs->m_ptCentre.y;
    }

    // Local +x becomes the start heading, measured from north.
    m_dHeading = pp->m_dHeading;
    pp->m_dHeading *= kDegToRad;
    const double turn = pp->m_dHeading + kHalfPi;
    for (CDPoint& p : path)
        p.Rotate(turn);
    rs->m_ptCentre.Rotate(turn);
    return true;
}
