#pragma once
// A manager's road as plain (x, y, radius) triples, to set and compare in tests.
#include <memory>
#include <ostream>
#include <vector>

#include "model/locus_maneger.h"

struct Pt {
    double x, y, r;
    bool operator==(const Pt&) const = default;
};

inline void PrintTo(const Pt& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.r << ")"; }

inline std::vector<Pt> RoadOf(const CLocusManeger& m)
{
    std::vector<Pt> out;
    for (const auto& p : *m.m_pRoadPoints)
        out.push_back({p->m_pt.x, p->m_pt.y, p->m_dRadius});
    return out;
}

inline void SetRoad(CLocusManeger& m, const std::vector<Pt>& road)
{
    m.ClearRoadPoints();
    for (const Pt& p : road)
        m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
}
