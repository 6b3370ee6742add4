/*
 * Forwards the shell's requests to the case object, so callers can work with a forward-declared
 * class and the handle ManagerPtr. NewCase and LoadCase hand out an owning pointer; the other
 * calls borrow the case by reference and keep nothing. Results come out as plain values, copies or
 * pointers to pictures the case still owns.
 */
#include "app/case_bridge.h"

#include <algorithm>
#include <cmath>

#include "model/document_file.h"
#include "model/locus_maneger.h"

// Defined where CLocusManeger is complete; delete on an incomplete type could not be relied on to
// run its destructor.
void ManagerDeleter::operator()(CLocusManeger* m) const { delete m; }

namespace casebridge {

ManagerPtr NewCase()
{
    ManagerPtr m(new CLocusManeger());
    m->CreateMembers(true);
    return m;
}

ManagerPtr LoadCase(const std::string& path)
{
    std::unique_ptr<CLocusManeger> m = LoadDocument(path);
    // The two pointer types differ in their deleter, so ownership is handed over through
    // release(). A null from a failed load stays null.
    return ManagerPtr(m.release());
}

bool SaveCase(const CLocusManeger& m, const std::string& path) { return SaveDocument(m, path); }

// A template so that the requires tests depend on M: a missing member then drops the assignment
// instead of stopping the build.
template <class M>
static void SetInfo(M& m, const std::string& title, const std::string& path)
{
    // Only where the case keeps its document's name: the model cannot see the document class.
    if constexpr (requires { m.m_strDocTitle = title; }) m.m_strDocTitle = title;
    if constexpr (requires { m.m_strDocPath = path; }) m.m_strDocPath = path;
}

void SetDocumentInfo(CLocusManeger& m, CVantrelDoc* doc, const std::string& title, const std::string& path)
{
    m.SetDocument(doc);
    SetInfo(m, title, path);
}

void RecalcAll(CLocusManeger& m) { m.RecalcAll(); }

// True means only that the road picture was made. The outcome of Calculate is not returned; ask
// IsComputed or ComputedFlag.
bool RebuildAll(CLocusManeger& m)
{
    if (!m.MakeRoadMetafile()) return false;
    m.Calculate();
    m.MakeLocusMetafile();
    return true;
}

bool IsComputed(const CLocusManeger& m) { return m.m_bComputed != 0; }
int ComputedFlag(const CLocusManeger& m) { return m.m_bComputed; }
bool IsBackLoaded(const CLocusManeger& m) { return m.m_bBackLoaded != 0; }
bool IsBackShown(const CLocusManeger& m) { return m.m_bBackShown != 0; }
void SetBackShown(CLocusManeger& m, bool shown) { m.m_bBackShown = shown ? 1 : 0; }
std::string BackPath(const CLocusManeger& m) { return m.m_strBackDxfPath; }

bool LoadBackground(CLocusManeger& m)
{
    if (!m.LoadBackgroundDxf(true)) return false;
    return m.MakeBackgroundMetafile();
}

void ClearBackground(CLocusManeger& m)
{
    m.m_bBackLoaded = 0;
    m.ClearBackground();
}

void ExportResultDxf(CLocusManeger& m) { m.ExportResultDxf(); }

std::vector<std::string> ReportLines(const CLocusManeger& m) { return m.m_report; }

static int SideLength(double v)
{
    // Tests in this order keep the int conversion in range: NaN, infinity and -5 give 1, 12.9
    // gives 12 and 3e9 gives 100000000.
    if (!std::isfinite(v) || v < 1.0) return 1;
    if (v > 1e8) return 100000000;
    return int(v); // truncated, as the view always took it
}

void LogicalSize(const CLocusManeger& m, int& cx, int& cy)
{
    cx = SideLength(m.m_rcExtents.Width());
    cy = SideLength(m.m_rcExtents.Height());
}

const platform::Picture* RoadPicture(const CLocusManeger& m) { return m.m_hRoadMetafile.get(); }
const platform::Picture* BackPicture(const CLocusManeger& m) { return m.m_hBackMetafile.get(); }
const platform::Picture* LocusPicture(const CLocusManeger& m) { return m.m_hLocusMetafile.get(); }

void LayoutScaleBar(CLocusManeger& m, double& x1, double& y1, double& x2, double& y2, int nSize)
{
    CDRect rc(0.0, 0.0, 0.0, 0.0);
    m.LayoutScaleBar(rc, nSize);
    x1 = rc.pt1.x;
    y1 = rc.pt1.y;
    x2 = rc.pt2.x;
    y2 = rc.pt2.y;
}

void DrawScaleBar(CLocusManeger& m, platform::DrawContext& dc, platform::IPoint pt, int nSize)
{
    m.DrawScaleBar(&dc, pt, nSize);
}

} // namespace casebridge
