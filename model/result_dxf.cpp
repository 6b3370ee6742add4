// The computed swept-path diagram as a DXF file: a layer per unit and per
// load, then the fixed result layers.
#include <string>
#include <vector>

#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

struct FixedLayer {
    const char* name;
    int colour;
    int lineType;
};

// In file order after the unit and load layers.
constexpr FixedLayer kFixedLayers[] = {
    {"ハンドル増分", 5, 0},   {"最大車両幅", 5, 0},     {"進行方向", 1, 0},
    {"走行路", 4, 3},         {"Rw最外車両半径", 1, 0}, {"Rc車両中心半径", 1, 1},
    {"Rs最外車軸半径", 1, 1}, {"Ro車軸中心半径", 1, 1}, {"Ri最内車軸半径", 1, 0},
};

void AddRecord(CDXFLayerFormatList& list, const std::string& name, int colour, int lineType)
{
    CDXFLayerFormat f;
    f.Set(name, name, colour, lineType);
    list.AddTail(f);
}

// Writes copies scaled to CAD units; the model keeps its lists in metres.
class ScaledOutput {
public:
    ScaledOutput(CDXFWriter& w, double s) : w_(w), s_(s) {}
    void Lines(const CDLineList* lines, const CDXFLayerFormat& f)
    {
        if (!lines || lines->IsEmpty())
            return;
        CDLineList copy = *lines;
        copy.Scale(s_);
        w_.WriteLinesSkipZero(copy, f);
    }
    void Arcs(const CDArcList* arcs, const CDXFLayerFormat& f)
    {
        if (!arcs || arcs->IsEmpty())
            return;
        CDArcList copy = *arcs;
        copy.Scale(s_);
        w_.WriteArcs(copy, f);
    }

private:
    CDXFWriter& w_;
    double s_;
};

} // namespace

bool CLocusManeger::ExportResultDxf()
{
    std::string path;
    if (!MakeOutputPath(m_strDocPath, "dxf", path, ""))
        path = "Vantrel.dxf";
    if (ConfirmOverwrite(path) == kOverwriteCancelled)
        return false;

    CDXFWriter writer;
    if (!writer.Open(path)) {
        platform::ShowMessage("出力に失敗しました");
        return false;
    }
    const int scale = App().m_iCADFileScale;
    const double s = scale > 0 ? static_cast<double>(scale) : 1.0;

    std::vector<CCenterBone*> units;
    if (m_pCar)
        m_pCar->CollectUnits(units);

    // Unit and load records carry colour 0: the colour is the unit's or the
    // load's own, put into a copy when its layer is written.
    CDXFLayerFormatList records;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const int unitNo = static_cast<int>(i) + 1;
        AddRecord(records, platform::Format("車両-%d台目", unitNo), 0, 0);
        const auto& loads = units[i]->m_luggage;
        for (std::size_t j = 0; j < loads.size(); ++j) {
            if (loads[j])
                AddRecord(records, platform::Format("積載物-%d台目-%d個目", unitNo, static_cast<int>(j) + 1), 0, 0);
        }
    }
    for (const FixedLayer& f : kFixedLayers)
        AddRecord(records, f.name, f.colour, f.lineType);

    writer.WriteHead(CDPoint(0.0, 0.0), CDPoint(841.0 / s, 594.0 / s), records.MakeLayerNameList());

    ScaledOutput out(writer, s);
    std::size_t next = 0;
    for (CCenterBone* unit : units) {
        CDXFLayerFormat f = records[next++];
        f.SetColour(unit->m_nCadColor);
        // The trailer part of a pole trailer always shows its axle line.
        if (m_bDrawAxleLines || (unit->m_bInPoleChain && unit->m_nIndex == 2))
            out.Lines(unit->m_pAxleTrace.get(), f);
        if (unit->m_pOutBone) {
            out.Lines(unit->m_pOutBone->m_pTraceLines.get(), f);
            out.Arcs(unit->m_pOutBone->m_pTraceArcs.get(), f);
        }
        for (const auto& load : unit->m_luggage) {
            if (!load)
                continue;
            CDXFLayerFormat lf = records[next++];
            lf.SetColour(load->m_nCadColor);
            out.Lines(load->m_pTraceLines.get(), lf);
        }
    }

    const CDXFLayerFormat& steer = records[next++];
    if (m_bShowSteerIncrements)
        out.Arcs(m_pSteerArcs.get(), steer);
    const CDXFLayerFormat& width = records[next++];
    if (m_bCalcRequiredWidth)
        out.Arcs(m_pWidthArcs.get(), width);
    const CDXFLayerFormat& arrows = records[next++];
    if (m_bShowArrows)
        out.Lines(m_pArrowLines.get(), arrows);
    const CDXFLayerFormat& road = records[next++];
    if (m_bDxfWithRoad) {
        out.Lines(m_pRoadLines.get(), road);
        out.Arcs(m_pRoadArcs.get(), road);
    }
    const CDArcList* circles[] = {m_pRwCircles.get(), m_pRcCircles.get(), m_pRsCircles.get(),
                                  m_pRoCircles.get(), m_pRiCircles.get()};
    for (const CDArcList* c : circles) {
        const CDXFLayerFormat& f = records[next++];
        if (m_bDrawRadiusCircles)
            out.Arcs(c, f);
    }

    if (!writer.WriteEnd()) {
        platform::ShowMessage("出力に失敗しました");
        return false;
    }
    // The application's list takes the records only for a file that was
    // written, so a failed export leaves the road export's layer as it was.
    if (CDovUziruzFormat* formats = App().m_pLayerFormat) {
        formats->RemoveAll();
        for (const CDXFLayerFormat& f : records)
            formats->AddTail(f);
    }
    return true;
}
