#pragma once
// The few calls the application makes on a case (the trajectory manager), in
// one place, so the shell's code reads the same whatever the manager's header
// looks like in detail.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw.h"

class CLocusManeger;
class CVantrelDoc;

struct ManagerDeleter {
    void operator()(CLocusManeger* m) const;
};
using ManagerPtr = std::unique_ptr<CLocusManeger, ManagerDeleter>;

namespace casebridge {

// A new case: the default vehicle and the default three-point road, nothing computed.
ManagerPtr NewCase();
// Reads a document file; shows its own message and returns null on failure.
ManagerPtr LoadCase(const std::string& path);
// Writes a document file safely; shows its own message and returns false on failure.
bool SaveCase(const CLocusManeger& m, const std::string& path);
// Tells the case its document, its name and path (used by the result DXF output).
void SetDocumentInfo(CLocusManeger& m, CVantrelDoc* doc, const std::string& title, const std::string& path);

void RecalcAll(CLocusManeger& m);
// After a confirmed condition sheet: road picture, calculation, paths picture.
// False when the road picture could not be made (nothing was computed).
bool RebuildAll(CLocusManeger& m);

bool IsComputed(const CLocusManeger& m);
// The computed flag as the case holds it (the DXF output wants exactly 1).
int ComputedFlag(const CLocusManeger& m);
bool IsBackLoaded(const CLocusManeger& m);
bool IsBackShown(const CLocusManeger& m);
void SetBackShown(CLocusManeger& m, bool shown);
// The background file the document stores (empty when none).
std::string BackPath(const CLocusManeger& m);

// Asks for a background DXF and records its picture; true when both succeeded.
bool LoadBackground(CLocusManeger& m);
void ClearBackground(CLocusManeger& m);
void ExportResultDxf(CLocusManeger& m);
std::vector<std::string> ReportLines(const CLocusManeger& m);

// The drawing size in logical units (0.1 m), each side truncated and never
// below 1 or absurdly large, whatever the extents hold.
void LogicalSize(const CLocusManeger& m, int& cx, int& cy);

const platform::Picture* RoadPicture(const CLocusManeger& m);
const platform::Picture* BackPicture(const CLocusManeger& m);
const platform::Picture* LocusPicture(const CLocusManeger& m);

// Scale bar: its extent in logical units relative to its origin, and drawing it.
void LayoutScaleBar(CLocusManeger& m, double& x1, double& y1, double& x2, double& y2, int nSize);
void DrawScaleBar(CLocusManeger& m, platform::DrawContext& dc, platform::IPoint pt, int nSize);

} // namespace casebridge
