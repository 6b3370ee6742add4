// The background drawing: lines and arcs of a DXF file laid behind the
// diagram in light grey.
#include "dxf/dxf_reader.h"
#include "model/app_context.h"
#include "model/locus_maneger.h"
#include "platform/files.h"
#include "platform/user_services.h"

namespace {

const platform::Pen kBackPen{platform::PS_SOLID, 0, platform::MakeRGB(192, 192, 192)};

} // namespace

bool CLocusManeger::LoadBackgroundDxf(bool bAskFile)
{
    if (!m_bRoadMetafile) {
        platform::ShowMessage("先に旋回条件を決定して下さい");
        return false;
    }
    m_bBackLoaded = 0;

    if (bAskFile) {
        m_strBackDxfPath.clear();
        platform::FileChoice choice;
        choice.filter = "dxfﾌｧｲﾙ (*.dxf)|*.dxf||";
        choice.defaultExt = "dxf";
        std::optional<std::string> path = platform::Services().ChooseOpenFile(choice);
        if (!path)
            return false;
        m_strBackDxfPath = *path;
    } else if (m_strBackDxfPath.empty()) {
        return false;
    }

    // Only a regular file is opened: the path may come from a document.
    const bool isFile = platform::IsRegularFile(m_strBackDxfPath);
    CDXFReader reader;
    if (!isFile || !reader.SplitSections(m_strBackDxfPath, "要素1.txt", "head1.txt")) {
        if (bAskFile)
            platform::ShowMessage("ファイルオープンに失敗しました");
        return false;
    }
    if (!reader.ReadLayerAndExtents()) {
        platform::ShowMessage("無効なDXFファイルです");
        return false;
    }

    if (!m_pBackArcs)
        m_pBackArcs = std::make_unique<CDArcList>();
    if (!m_pBackLines)
        m_pBackLines = std::make_unique<CDLineList>();
    m_pBackArcs->RemoveAll();
    m_pBackLines->RemoveAll();
    CDTextList texts; // texts of the drawing are not shown
    reader.ReadEntities(texts, *m_pBackArcs, *m_pBackLines);

    // Drawing units to metres. The setting is 1 or 1000; anything else read
    // from a damaged profile would scale by zero or a negative amount.
    const int scale = App().m_iCADFileScale > 0 ? App().m_iCADFileScale : 1;
    m_pBackArcs->Scale(1.0 / scale);
    m_pBackLines->Scale(1.0 / scale);

    m_bBackLoaded = 1;
    return true;
}

bool CLocusManeger::MakeBackgroundMetafile()
{
    if (!m_bBackLoaded || !m_bRoadMetafile)
        return false;
    m_hBackMetafile.reset();
    m_bBackMetafile = 1;

    auto picture = std::make_unique<platform::Picture>();
    platform::Picture& dc = *picture;
    dc.SetTextAlign(platform::TA_BOTTOM);
    dc.SetBkMode(platform::BK_TRANSPARENT);
    dc.SelectBrush(platform::Brush{true});
    dc.SelectPen(kBackPen);
    if (m_pBackLines) {
        for (const CDLine& line : *m_pBackLines) {
            CDLine placed = line;
            placed.Scale(10.0).Offset(m_ptOrigin.Negated());
            placed.Draw(dc);
        }
    }
    if (m_pBackArcs) {
        for (const CDArc& arc : *m_pBackArcs) {
            CDArc placed = arc;
            placed.Scale(10.0);
            placed.ptCenter -= m_ptOrigin;
            placed.Draw(dc, 1.0);
        }
    }
    dc.SelectPen(platform::Pen{});
    m_hBackMetafile = std::move(picture);
    return true;
}
