/*
 * Moves one unit's dimensions between its edit buffer and the plain members that the page's
 * controls show, and decides what may be edited and accepted. LoadSizeFields fills the members and
 * ExchangeSizeFields writes them to the controls. On the way back ExchangeSizeFields reads the
 * controls and lets CheckSizeFields refuse the result, and StoreSizeFields then writes the buffer.
 * StoreSizeFields checks nothing itself, so it belongs after a successful exchange. Apart from
 * constant tables, no state is kept between calls.
 */
#include "app/size_page_logic.h"

#include <cmath>

#include "app/data_exchange.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"

// The order of the tests decides: a dolly stays a dolly even inside a pole chain, and index 0 is
// the motor even when its chain flag is set. In a pole chain index 1 is the bed and index 2 or
// higher the trailer.
UnitKind UnitKindOf(const CCarSizeData& d)
{
    if (d.m_bDolly) return UNIT_DOLLY;
    if (d.m_nIndex == 0) return UNIT_MOTOR;
    if (d.m_bInPoleChain) return d.m_nIndex == 1 ? UNIT_POLE_BED : UNIT_POLE_TRAILER;
    return UNIT_TRAILER;
}

const std::vector<SizeNumberField>& SizeNumberFields()
{
    static const std::vector<SizeNumberField> fields = {
        {IDC_SIZE_WHEELBASE, &SizePageFields::m_dWheelbase, "軸距", false},
        {IDC_SIZE_TRACK, &SizePageFields::m_dTrack, "車軸幅", false},
        {IDC_SIZE_COUPLING_X, &SizePageFields::m_dCouplingX, "X", false},
        {IDC_SIZE_COUPLING_Y, &SizePageFields::m_dCouplingY, "Y", false},
        {IDC_SIZE_LENGTH, &SizePageFields::m_dLength, "全長", true},
        {IDC_SIZE_WIDTH, &SizePageFields::m_dWidth, "全幅", true},
        {IDC_SIZE_REAR, &SizePageFields::m_dRearOverhang, "後", false},
        {IDC_SIZE_FRONT, &SizePageFields::m_dFrontOverhang, "前", false},
        {IDC_SIZE_LEFT, &SizePageFields::m_dLeftOverhang, "左", false},
        {IDC_SIZE_RIGHT, &SizePageFields::m_dRightOverhang, "右", false},
    };
    return fields;
}

// The table is static, so the returned pointer stays valid. An id without a number field, such as
// the axle-line list, gives null.
const SizeNumberField* FindSizeNumberField(int id)
{
    for (const SizeNumberField& f : SizeNumberFields())
        if (f.id == id) return &f;
    return nullptr;
}

void LoadSizeFields(const CCarSizeData& d, SizePageFields& f)
{
    f.m_dTrack = d.m_dTrack;
    f.m_dFrontOverhang = d.m_dFrontOverhang;
    f.m_dRearOverhang = d.m_dRearOverhang;
    f.m_dLeftOverhang = d.m_dLeftOverhang;
    f.m_dRightOverhang = d.m_dRightOverhang;
    f.m_dWheelbase = d.m_dWheelbase;
    f.m_dCouplingX = d.m_ptCouplingOffset.x;
    f.m_dCouplingY = d.m_ptCouplingOffset.y;
    f.m_nAxleLineMode = d.m_nAxleLineMode;
    f.m_dLength = d.GetLength();
    f.m_dWidth = d.GetWidth();
}

void StoreSizeFields(const SizePageFields& f, CCarSizeData& d)
{
    d.m_dTrack = f.m_dTrack;
    d.m_dFrontOverhang = f.m_dFrontOverhang;
    d.m_dRearOverhang = f.m_dRearOverhang;
    d.m_dLeftOverhang = f.m_dLeftOverhang;
    d.m_dRightOverhang = f.m_dRightOverhang;
    d.m_dWheelbase = f.m_dWheelbase;
    d.m_ptCouplingOffset = CDPoint(f.m_dCouplingX, f.m_dCouplingY);
    d.m_nAxleLineMode = f.m_nAxleLineMode;
}

// Both length limits are themselves accepted, and because the range test is negated, a NaN length
// is refused too. The width has no limit here.
std::optional<SizeProblem> CheckSizeFields(SizePageFields& f)
{
    // Tested first, so a refusal here leaves the old length and width in f.
    if (!IsValidWheelbase(f.m_dWheelbase)) return SizeProblem{kBadWheelbaseMessage, IDC_SIZE_WHEELBASE};
    // The large bus entry gives 6.5 + 4.0 + 1.5 = 12.0 long and 0.3 + 0.3 + 1.9 = 2.5 wide.
    f.m_dLength = f.m_dWheelbase + f.m_dRearOverhang + f.m_dFrontOverhang;
    f.m_dWidth = f.m_dRightOverhang + f.m_dLeftOverhang + f.m_dTrack;
    // The length field is shown only; the wheelbase is the field that makes it.
    if (!(f.m_dLength >= kMinOverallLength && f.m_dLength <= kMaxOverallLength))
        return SizeProblem{DdxNumberRangeMessage(kMinOverallLength, kMaxOverallLength), IDC_SIZE_WHEELBASE};
    return std::nullopt;
}

void ExchangeSizeFields(CDataExchange& dx, SizePageFields& f)
{
    for (const SizeNumberField& field : SizeNumberFields()) {
        if (field.readOnly && dx.m_bSaveAndValidate) continue;
        dx.Text(field.id, f.*field.member);
    }
    dx.Index(IDC_SIZE_AXLE_LINES, f.m_nAxleLineMode);
    // The combined check needs a complete set of numbers, so it is skipped after a failed read as
    // well as when writing.
    if (!dx.m_bSaveAndValidate || dx.Failed()) return;
    if (const auto problem = CheckSizeFields(f)) {
        // Exchanged once more so that the failure focuses this field.
        double again = 0.0;
        // The value lands in a local, so this second read cannot alter the wheelbase member.
        dx.Text(problem->focusId, again);
        dx.Fail(problem->message);
    }
}

const std::vector<int>& SizeRuledControls()
{
    static const std::vector<int> ids = {IDC_SIZE_WHEELBASE, IDC_SIZE_TRACK,      IDC_SIZE_PRESETS,
                                         IDC_SIZE_AXLE_LINES, IDC_SIZE_REAR,       IDC_SIZE_FRONT,
                                         IDC_SIZE_LEFT,       IDC_SIZE_RIGHT,      IDC_SIZE_COUPLING_X,
                                         IDC_SIZE_COUPLING_Y, IDC_SIZE_LOADS,      IDC_SIZE_DISCARD};
    return ids;
}

// Each case lists what locks a control. In a pole chain unit 1 loses left and right but keeps
// front, while unit 2 loses front but keeps left and right.
bool SizeControlEnabled(int id, const CCarSizeData& d)
{
    const bool imp = d.m_bImported != 0;
    const bool dolly = d.m_bDolly != 0;
    const bool pole = d.m_bInPoleChain != 0;
    const int i = d.m_nIndex;
    switch (id) {
    case IDC_SIZE_WHEELBASE:
    case IDC_SIZE_TRACK: return !imp;
    case IDC_SIZE_PRESETS:
    case IDC_SIZE_AXLE_LINES:
    case IDC_SIZE_REAR:
    case IDC_SIZE_LOADS: return !(imp || dolly);
    case IDC_SIZE_FRONT: return !(imp || dolly || (pole && i == 2));
    case IDC_SIZE_LEFT:
    case IDC_SIZE_RIGHT: return !(imp || dolly || (pole && i == 1));
    case IDC_SIZE_COUPLING_X: return !(imp || dolly || (pole && i != 0));
    // A dolly keeps this one coupling field; X is locked for it.
    case IDC_SIZE_COUPLING_Y: return !(imp || (pole && i != 0));
    case IDC_SIZE_DISCARD: return imp;
    default: return true;
    }
}

namespace {

// In each entry length equals a + Ub + Uf and width equals W + UL + UR, as in 2.7 + 1.2 + 0.8 =
// 4.7. Keep this when changing an entry, or the shown totals will jump at the next
// CheckSizeFields.
constexpr SizePreset kHeadPresets[] = {
    {"普通自動車（大型バス）", 6.5, 1.9, 0, 0, 12.0, 2.5, 4.0, 1.5, 0.3, 0.3},
    {"小型自動車（乗用車）", 2.7, 1.3, 0, 0, 4.7, 1.7, 1.2, 0.8, 0.2, 0.2},
    {"路線バス", 4.7, 2.5, 0, 0, 10.0, 2.5, 3.15, 2.15, 0, 0},
    {"セミトレーラ（トラクタ部）", 4.0, 1.9, 0, 0, 5.3, 2.5, 0, 1.3, 0.3, 0.3},
};
constexpr SizePreset kTrailerPreset = {"セミトレーラ(トレーラ部)", 9.0, 1.9, 0, 0, 11.2, 2.5, 2.2, 0, 0.3, 0.3};

} // namespace

std::vector<std::string> SizePresetNames(int unitIndex)
{
    if (unitIndex != 0) return {kTrailerPreset.name};
    std::vector<std::string> names;
    for (const SizePreset& p : kHeadPresets) names.emplace_back(p.name);
    return names;
}

std::optional<SizePreset> SizePresetFor(int unitIndex, int selection)
{
    // A following unit has the one entry, whatever was selected.
    if (unitIndex != 0) return kTrailerPreset;
    // Accepts 0 to 3; both -1 and 4 give no entry.
    if (selection < 0 || selection >= int(std::size(kHeadPresets))) return std::nullopt;
    return kHeadPresets[selection];
}

void ApplySizePreset(const SizePreset& p, SizePageFields& f)
{
    f.m_dWheelbase = p.a;
    f.m_dTrack = p.W;
    f.m_dCouplingX = p.X;
    f.m_dCouplingY = p.Y;
    // Length and width come from the table here, so they can be shown before CheckSizeFields
    // computes them again.
    f.m_dLength = p.length;
    f.m_dWidth = p.width;
    f.m_dRearOverhang = p.Ub;
    f.m_dFrontOverhang = p.Uf;
    f.m_dLeftOverhang = p.UL;
    f.m_dRightOverhang = p.UR;
}
