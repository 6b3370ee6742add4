// The road page's operations on the manager's road points.
#include "model/road_page_logic.h"

#include <memory>

#include "model/locus_maneger.h"
#include "model/road_path.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

// Turns row indexes from the page into reads and changes of the manager's own point array. Rows
// and ValuesOf read the points, while ApplyEdit, Insert, Delete and the imports change them and
// raise m_bChanged. Count underlies the index checks, and position alone decides a point's role:
// index 0 is the start, the last index the end. With 4 points the names run 起点(BP), IP.1, IP.2,
// 終点(EP); a lone point is named as the start.
std::string RoadPointRowName(int index, int count)
{
    if (index == 0)
        return "起点(BP)";
    if (index == count - 1)
        return "終点(EP)";
    return platform::Format("折れ点(IP.%d)", index);
}

int CRoadPageLogic::Count() const
{
    // A null manager counts as zero points, so the range checks built on this also keep the other
    // methods from dereferencing it.
    return m_pManager ? m_pManager->RoadPointCount() : 0;
}

std::vector<RoadListRow> CRoadPageLogic::Rows() const
{
    std::vector<RoadListRow> rows;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        RoadListRow row;
        row.name = RoadPointRowName(i, count);
        if (const CRoadPoint* p = (*m_pManager->m_pRoadPoints)[i].get()) {
            row.x = platform::Format("%.5lf", p->m_pt.x);
            row.y = platform::Format("%.5lf", p->m_pt.y);
            const bool end = i == 0 || i == count - 1;
            row.radius = end ? std::string("-------") : platform::Format("%.3lf", p->m_dRadius);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool CRoadPageLogic::ValuesOf(int index, TurnPointValues* out) const
{
    // On false, out is left untouched.
    if (index < 0 || index >= Count())
        return false;
    const CRoadPoint* p = (*m_pManager->m_pRoadPoints)[index].get();
    if (!p)
        return false;
    out->m_dX = p->m_pt.x;
    out->m_dY = p->m_pt.y;
    out->m_dRadius = p->m_dRadius;
    return true;
}

bool CRoadPageLogic::ApplyEdit(int index, const TurnPointValues& v)
{
    const int count = Count();
    if (index < 0 || index >= count)
        return false;
    std::unique_ptr<CRoadPoint>& slot = (*m_pManager->m_pRoadPoints)[index];
    // An empty slot gets a new point, so editing can fill in a missing one.
    if (!slot)
        slot = std::make_unique<CRoadPoint>();
    // Of 4 points, indexes 0 and 3 get radius 0, which CheckRoadRadii demands of both ends.
    const double r = index == 0 || index == count - 1 ? 0.0 : v.m_dRadius;
    // Compared before Set overwrites the old values; confirming unchanged values leaves the flag
    // alone.
    if (slot->m_pt.x != v.m_dX || slot->m_pt.y != v.m_dY || slot->m_dRadius != r)
        m_bChanged = true;
    slot->Set(v.m_dX, v.m_dY, r);
    return true;
}

bool CRoadPageLogic::CanInsert(int selected) const
{
    if (selected < 0 || selected >= Count()) {
        platform::ShowMessage(kRoadInsertNoRowMessage);
        return false;
    }
    if (selected == 0) {
        platform::ShowMessage(kRoadInsertBeforeStartMessage);
        return false;
    }
    return true;
}

int CRoadPageLogic::Insert(int selected, const TurnPointValues& v)
{
    // Row 0 is refused so that the start stays first. The last row is allowed: with 3 points and
    // row 2 selected, the new point takes index 2 and the end moves to 3.
    if (selected <= 0 || selected >= Count())
        return -1;
    CRoadPointArray& points = *m_pManager->m_pRoadPoints;
    points.insert(points.begin() + selected, std::make_unique<CRoadPoint>(v.m_dX, v.m_dY, v.m_dRadius));
    m_bChanged = true;
    return selected;
}

bool CRoadPageLogic::Delete(int selected)
{
    const int count = Count();
    if (selected < 0 || selected >= count) {
        platform::ShowMessage(kRoadDeleteNoRowMessage);
        return false;
    }
    // Removing an end would turn a bend with a radius into the new end.
    if (selected == 0 || selected == count - 1) {
        platform::ShowMessage(kRoadDeleteEndMessage);
        return false;
    }
    CRoadPointArray& points = *m_pManager->m_pRoadPoints;
    points.erase(points.begin() + selected);
    m_bChanged = true;
    return true;
}

bool CRoadPageLogic::ImportDxf()
{
    if (!m_pManager)
        return false;
    // The file name is part of the document, and the import forgets it even
    // when it fails.
    const std::string before = m_pManager->m_strRoadDxfPath;
    const bool ok = m_pManager->ImportRoadDxf();
    if (ok || m_pManager->m_strRoadDxfPath != before)
        m_bChanged = true;
    return ok;
}

bool CRoadPageLogic::ImportClipboard()
{
    if (!m_pManager)
        return false;
    const bool ok = m_pManager->ImportRoadFromClipboard();
    // Unlike the DXF import, a failed one leaves the flag as it was.
    if (ok)
        m_bChanged = true;
    return ok;
}

void CRoadPageLogic::ExportDxf()
{
    if (m_pManager)
        m_pManager->ExportRoadDxf();
}

void CRoadPageLogic::ExportClipboard()
{
    if (m_pManager)
        m_pManager->ExportRoadToClipboard();
}

bool CRoadPageLogic::CanLeave() const
{
    if (!m_pManager)
        return true;
    // Runs first and shows its own message, so a failure here adds no second one.
    if (!m_pManager->CheckRoadRadii())
        return false;
    if (Count() < 3) {
        // Fewer than three points cannot be driven; the road rule says what is missing.
        platform::ShowMessage(m_pManager->m_pRoadPoints ? RoadPathProblem(*m_pManager->m_pRoadPoints)
                                                        : RoadPathProblem(CRoadPointArray()));
        return false;
    }
    return true;
}
