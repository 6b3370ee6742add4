// The required width B' measured from the drawn result: the widest gap between
// the trace of the outer front corner and the trace of the inner rear point.
#include <cfloat>

#include "model/bone_run_state.h"
#include "model/center_bone.h"

void CCenterBone::CalcMaxWidth(CDArc& result, double rangeDeg)
{
    if (m_pNext) {
        // A combination pairs the tractor's outer front corner with the inner
        // rear point of its last unit.
        const CCenterBone* last = GetLastUnit();
        if (last->m_snapRects.size() != m_snapRects.size())
            return;
        for (size_t i = 0; i < m_snapRects.size(); ++i)
            m_snapRects[i] = CDRect(last->m_snapRects[i].pt1, m_snapRects[i].pt2);
    }
    const double r = rangeDeg * kDegToRad;
    const double turn = GetRunState()->m_dSign == 1.0 ? 1.5707963267948966 : -1.5707963267948966;
    const size_t n = m_snapRects.size();
    CDLine best;
    CDLine cur;
    double bestLength = 0.0;
    double curLength = 0.0;
    for (size_t D = 0; D + 1 < n; ++D) {
        const CDPoint a = m_snapRects[D].pt2;
        const CDVector N = RotatedVector(turn, m_snapRects[D + 1].pt2 - a);
        double minDist = DBL_MAX;
        bool found = false;
        for (size_t t = D; t < n; ++t) {
            const CDVector v = m_snapRects[t].pt1 - a;
            const double len = v.Length();
            const double ang = AngleBetween(v, N);
            if (ang > r) {
                if (found)
                    break;
                continue;
            }
            if (minDist > len) {
                minDist = len;
                cur = CDLine(a, m_snapRects[t].pt1);
                curLength = len;
                found = true;
            }
        }
        if (curLength >= bestLength) {
            best = cur;
            bestLength = curLength;
        }
    }
    result.ptCenter = best.MidPoint();
    result.ptAngles.Set(0.0, 359.0);
    result.dRadius = best.Length() * 0.5;
}
