// Road path import and export: DXF drawings and clipboard text.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/locus_maneger.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

constexpr const char* kDxfFilter = "dxfﾌｧｲﾙ (*.dxf)|*.dxf||";
constexpr const char* kRoadDxfName = "走行路.dxf";
constexpr const char* kOutputFailed = "出力に失敗しました";

// CAD units per metre. A zero or negative setting counts as 1, so callers can divide by the
// result.
double CadScale()
{
    const int s = App().m_iCADFileScale;
    return s > 0 ? static_cast<double>(s) : 1.0;
}

// Joins the lines end to end, starting with the first. Each join restarts the
// scan from the first remaining line; of the four end tests the last one that
// matches decides. Lines that never join are left out.
std::vector<CDPoint> ChainLines(std::vector<CDLine> lines, double tolerance)
{
    // Input with at least one line gives at least two points, and each joined line adds one more.
    std::vector<CDPoint> chain;
    if (lines.empty())
        return chain;
    chain.push_back(lines.front().p1);
    chain.push_back(lines.front().p2);
    lines.erase(lines.begin());

    std::size_t i = 0;
    while (i < lines.size()) {
        const CDLine& l = lines[i];
        const CDPoint head = chain.front();
        const CDPoint tail = chain.back();
        int selected = -1;
        // When a line closes the loop, two tests match. With the chain A, B, C and a line from C
        // to A, case 1 is overridden by case 2, and C goes in front: C, A, B, C.
        if ((l.p1 - head).Length() < tolerance) selected = 0;
        if ((l.p1 - tail).Length() < tolerance) selected = 1;
        if ((l.p2 - head).Length() < tolerance) selected = 2;
        if ((l.p2 - tail).Length() < tolerance) selected = 3;
        if (selected < 0) {
            ++i;
            continue;
        }
        switch (selected) {
        case 0: chain.insert(chain.begin(), l.p2); break;
        case 1: chain.push_back(l.p2); break;
        case 2: chain.insert(chain.begin(), l.p1); break;
        default: chain.push_back(l.p1); break;
        }
        // The line is erased only after its far end has been copied into the chain, because l
        // refers to the element being removed.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        // The new end may fit a line that was passed over before: with A-B, C-D, B-C, the second
        // joins only after the third.
        i = 0;
    }
    return chain;
}

// The first point at the smallest distance from pt.
std::size_t NearestPoint(const std::vector<CDPoint>& points, CDPoint pt)
{
    // Empty input gives 0, which is no valid index, so callers must pass at least one point.
    std::size_t best = 0;
    double bestDist = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double d = (points[k] - pt).Length();
        // The first point seeds bestDist; compared with the initial 0.0, no distance could ever be
        // smaller.
        if (k == 0 || d < bestDist) {
            best = k;
            bestDist = d;
        }
    }
    return best;
}

// One line of road text: x TAB y TAB radius. False without two TABs.
bool ParseRoadLine(std::string_view line, CRoadPoint& out)
{
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
        return false;
    // The last field runs to the end of the line, so a carriage return or further columns go to
    // Atof with it. For "10 TAB 20 TAB 15" the TABs are at 2 and 5, and the middle field takes 5 -
    // 2 - 1 = 2 characters.
    out.Set(platform::Atof(line.substr(0, tab1)), platform::Atof(line.substr(tab1 + 1, tab2 - tab1 - 1)),
            platform::Atof(line.substr(tab2 + 1)));
    return true;
}

// An empty piece counts as blank, which is how a missing field is noticed.
bool IsBlankRest(std::string_view s)
{
    for (char c : s)
        if (c != '\r' && c != ' ' && c != '\t')
            return false;
    return true;
}

// x, a TAB, y, a TAB and a radius (or "S"): a row, not the piece of one.
bool IsWholeRow(std::string_view line)
{
    // Stricter than ParseRoadLine, which accepts empty fields: a row cut off after its second TAB
    // is refused here.
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos || IsBlankRest(line.substr(0, tab1)))
        return false;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || IsBlankRest(line.substr(tab1 + 1, tab2 - tab1 - 1)))
        return false;
    return !IsBlankRest(line.substr(tab2 + 1));
}

} // namespace

// The existing road is replaced only after the drawing has passed every check, so a cancelled or
// refused import keeps it. The stored path is cleared at the start and set again once a file is
// chosen, even if reading it then fails.
bool CLocusManeger::ImportRoadDxf()
{
    m_strRoadDxfPath.clear();
    platform::FileChoice choice;
    choice.filter = kDxfFilter;
    choice.defaultExt = "dxf";
    std::optional<std::string> path = platform::Services().ChooseOpenFile(choice);
    if (!path)
        return false;
    m_strRoadDxfPath = *path;

    CDTextList texts;
    CDArcList arcs;
    CDLineList lines;
    {
        CDXFReader reader;
        if (!reader.SplitSections(m_strRoadDxfPath, "要素1.txt", "head1.txt")) {
            platform::ShowMessage("ファイルオープンに失敗しました");
            return false;
        }
        if (!reader.ReadLayerAndExtents()) {
            platform::ShowMessage("無効なDXFファイルです");
            return false;
        }
        reader.ReadEntities(texts, arcs, lines);
    }
    if (texts.GetCount() < 2) {
        platform::ShowMessage("文字数が2つ以下です。最低でも起点の「S」と1つ以上の回転半径が必要です");
        return false;
    }
    if (lines.GetCount() < 2) {
        platform::ShowMessage("線の数が2本以下です。折れ点が生じるためには最低でも2本以上の線が必要です");
        return false;
    }

    // Texts and lines are both converted before chaining, so the joining tolerance is compared in
    // metres and text positions can be matched to chain points. With a scale of 1000, 5000 CAD
    // units become 5 m.
    const double toMetre = 1.0 / CadScale();
    for (CDText& t : texts)
        t.Scale(toMetre);
    lines.Scale(toMetre);

    std::vector<CDPoint> chain = ChainLines(lines.Items(), App().m_dDXFMinDelata);

    std::vector<CDText>& items = texts.Items();
    std::size_t start = 0;
    // The match is exact, and the first such text in the list counts.
    while (start < items.size() && items[start].strText != "S")
        ++start;
    if (start == items.size()) {
        platform::ShowMessage("起点を示す文字「S」が見つかりません");
        return false;
    }
    const CDPoint startPos = items[start].ptPos;
    // The start mark is removed so that it is not assigned to a point as a radius; its position
    // was copied beforehand.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(start));

    // The road has to begin at the end nearer to the mark. Equal distances, as on a closed chain,
    // also reverse it.
    if (!((startPos - chain.front()).Length() < (startPos - chain.back()).Length()))
        std::reverse(chain.begin(), chain.end());

    // Each text goes to its nearest point. If two share a point, the later one in the list wins,
    // and a point without one keeps an empty string.
    std::vector<std::string> radius(chain.size());
    for (const CDText& t : items)
        radius[NearestPoint(chain, t.ptPos)] = t.strText;

    ClearRoadPoints();
    if (!m_pRoadPoints)
        m_pRoadPoints = std::make_unique<CRoadPointArray>();
    for (std::size_t k = 0; k < chain.size(); ++k)
        m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(chain[k].x, chain[k].y, platform::Atof(radius[k])));
    return true;
}

bool CLocusManeger::ExportRoadDxf()
{
    std::string path = kRoadDxfName;
    // Asked before the writer opens the file; a cancel returns without a message.
    if (ConfirmOverwrite(path) == kOverwriteCancelled)
        return false;

    CDXFWriter writer;
    if (!writer.Open(path)) {
        platform::ShowMessage(kOutputFailed);
        return false;
    }
    const double s = CadScale();

    CDXFLayerFormat format;
    CDovUziruzFormat* formats = App().m_pLayerFormat;
    std::unique_ptr<std::vector<std::string>> names;
    if (formats && !formats->IsEmpty()) {
        // The head record is copied, so the colour set below does not reach the application's
        // list. After a successful result export, that list holds the result's records and the
        // road takes the first of them.
        format = formats->GetHead();
        names = formats->MakeLayerNameList();
    } else {
        // No application list: the records a fresh list starts with.
        CDXFLayerFormatList defaults;
        for (const DXFLayerFormatDefault& d : kDovUziruzDefaults) {
            CDXFLayerFormat f;
            f.SetFromDefault(d);
            defaults.AddTail(f);
        }
        format = defaults.GetHead();
        names = defaults.MakeLayerNameList();
    }
    // The result export stores its unit records with colour 0; a layer colour
    // is always one of 1..7 in the file.
    format.SetColour(format.nColour);

    // The name list is moved into the call, so names must not be used afterwards.
    writer.WriteHead(CDPoint(0.0, 0.0), CDPoint(841.0 / s, 594.0 / s), std::move(names));

    CDTextList texts;
    CDLineList lines;
    const CRoadPoint* prev = nullptr;
    if (m_pRoadPoints) {
        for (const auto& p : *m_pRoadPoints) {
            if (!p)
                continue;
            // prev stays null until the first present point, which gets "S" and no line. Three
            // points give three texts and two lines, the least ImportRoadDxf accepts. Null entries
            // are skipped, and the next line spans the gap.
            const std::string label = prev ? platform::Format("%lf", p->m_dRadius) : std::string("S");
            texts.AddTail(CDText(p->m_pt, CDPoint(1.0, 0.0), label));
            if (prev)
                lines.AddLine(prev->m_pt, p->m_pt);
            prev = p.get();
        }
    }
    // Scaling applies to these local lists, after collection, and reverses the division done on
    // import.
    lines.Scale(s);
    for (CDText& t : texts)
        t.Scale(s);
    writer.WriteLines(lines, format);
    writer.WriteTexts(texts, format, 1.0);
    if (!writer.WriteEnd()) {
        platform::ShowMessage(kOutputFailed);
        return false;
    }
    return true;
}

bool CLocusManeger::ImportRoadFromClipboard()
{
    platform::UserServices& ui = platform::Services();
    if (ui.Message("現在の走行路データを破棄し、クリップボードから新たに走行路データを取り込みます\nよろしいですか？",
                   platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return false;
    std::optional<std::string> text = ui.GetClipboardText();
    // An empty clipboard, or one without text, ends the import without a message.
    if (!text || text->empty())
        return false;

    // The whole text is read before the road is touched, so a text that is not
    // a road path (a line without two TABs, or no row at all) leaves the road
    // as it was. Text after the last line feed counts when it is a whole row
    // and is ignored when it is only a fragment of one.
    const std::string& src = *text;
    std::vector<CRoadPoint> points;
    std::size_t pos = 0;
    while (pos < src.size()) {
        std::size_t lf = src.find('\n', pos);
        const bool last = lf == std::string::npos;
        // The view leaves out the line feed but keeps a carriage return before it. It points into
        // text, which must stay unchanged during the loop.
        std::string_view line(src.data() + pos, (last ? src.size() : lf) - pos);
        pos = last ? src.size() : lf + 1;
        // Two complete rows followed by "20 TAB" import as two points. A blank line that does end
        // in a line feed is parsed like any other and refuses the whole text.
        if (last && !IsWholeRow(line))
            break;
        CRoadPoint pt;
        if (!ParseRoadLine(line, pt)) {
            platform::ShowMessage("取込エラー");
            return false;
        }
        points.push_back(pt);
    }
    if (points.empty()) {
        platform::ShowMessage("取込エラー");
        return false;
    }

    ClearRoadPoints();
    if (!m_pRoadPoints)
        m_pRoadPoints = std::make_unique<CRoadPointArray>();
    for (const CRoadPoint& p : points)
        m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.m_pt.x, p.m_pt.y, p.m_dRadius));
    return true;
}

// Writes the row layout that ImportRoadFromClipboard reads. Each row ends in a line feed, so the
// rule for unterminated text does not come into play when it is read back.
bool CLocusManeger::ExportRoadToClipboard()
{
    std::string text;
    bool first = true;
    if (m_pRoadPoints) {
        for (const auto& p : *m_pRoadPoints) {
            if (!p)
                continue;
            text += platform::Format("%lf\t%lf\t", p->m_pt.x, p->m_pt.y);
            // The first present point carries "S" in place of its radius, so that radius is not
            // passed on. Skipped null entries do not use up the mark.
            text += first ? std::string("S\n") : platform::Format("%lf\n", p->m_dRadius);
            first = false;
        }
    }
    platform::UserServices& ui = platform::Services();
    // The confirmation appears only once the clipboard has accepted the text; a road without
    // points still sends an empty one.
    if (!ui.SetClipboardText(text))
        return false;
    ui.Message("走行路データをクリップボードへコピーしました", platform::Buttons::Ok, platform::Icon::Information);
    return true;
}
