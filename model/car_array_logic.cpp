// The vehicle combination page's operations on the unit chain.
#include "model/car_array_logic.h"

#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

// Turns the linked chain of vehicle units into list rows and applies the page's edits straight to
// that chain. The public operations check for a missing head, then go through the private cut and
// append helpers, which dereference m_pCar unchecked. Those helpers set m_bChanged only when the
// chain really altered. Size editing is a pair of calls: BeginSizeEdit creates a buffer in each
// outline, and EndSizeEdit must follow to apply or drop them.
CarListRow MakeCarListRow(const CCenterBone& unit)
{
    CarListRow row;
    row.name = unit.GetUnitName();
    const COutBone* o = unit.m_pOutBone.get();
    if (!o)
        return row;
    // An imported outline has no dimensions of its own: its extents stand for them.
    if (o->m_bImported && o->m_pImportRect) {
        row.length = platform::Format("(図形情報)L=%.2lf(m)", o->m_pImportRect->Height());
        row.width = platform::Format("(図形情報) W=%.2lf(m)", o->m_pImportRect->Width());
    } else {
        row.length = platform::Format("L=%.2lf(m)", o->GetLength());
        row.width = platform::Format("W=%.2lf(m)", o->GetWidth());
    }
    return row;
}

std::vector<CarListRow> CCarArrayLogic::Rows() const
{
    std::vector<CarListRow> rows;
    for (const CCenterBone* u = m_pCar; u; u = u->GetNext())
        rows.push_back(MakeCarListRow(*u));
    return rows;
}

int CCarArrayLogic::UnitCount() const
{
    return m_pCar ? m_pCar->CountUnits() : 0;
}

bool CCarArrayLogic::IsPoleChain() const
{
    return m_pCar && m_pCar->m_bPoleTrailer != 0;
}

// The count is tested first because TruncateChain returns nothing: a chain already short enough
// must not be marked as changed.
void CCarArrayLogic::TruncateTo(int n)
{
    if (m_pCar->CountUnits() > n) {
        m_pCar->TruncateChain(n);
        m_bChanged = true;
    }
}

void CCarArrayLogic::AppendTrailer(double wheelbase)
{
    if (m_pCar->GetLastUnit()->AddTrailer(wheelbase)) {
        // The new unit is the last one only after the append succeeded, so the colour goes to it
        // and not to the unit it was hung on.
        m_pCar->GetLastUnit()->SetColor(kTrailerColor);
        m_bChanged = true;
    }
}

void CCarArrayLogic::AppendDolly()
{
    if (m_pCar->GetLastUnit()->AddDolly()) {
        m_pCar->GetLastUnit()->SetColor(kDollyColor);
        m_bChanged = true;
    }
}

// Every pattern starts again from the head alone, which keeps its own dimensions and loads.
// Doubles, for example, cut to 1 unit and then append trailer, dolly and trailer, giving 4.
bool CCarArrayLogic::ApplyPattern(CarChainPattern pattern)
{
    if (!m_pCar)
        return false;
    switch (pattern) {
    case PATTERN_SINGLE:
        TruncateTo(1);
        break;
    case PATTERN_SEMI_TRAILER:
        TruncateTo(1);
        AppendTrailer(kPatternSemiTrailerWheelbase);
        break;
    case PATTERN_FULL_TRAILER:
        TruncateTo(1);
        AppendDolly();
        AppendTrailer(kPatternTrailerWheelbase);
        break;
    case PATTERN_DOUBLES:
        TruncateTo(1);
        AppendTrailer(kPatternTrailerWheelbase);
        AppendDolly();
        AppendTrailer(kPatternTrailerWheelbase);
        break;
    case PATTERN_POLE_TRAILER:
        if (IsPoleChain())
            return false;
        // BuildPoleTrailer refuses a head that still has a follower, so the cut must come first.
        TruncateTo(1);
        if (m_pCar->BuildPoleTrailer(kPoleBedWheelbase, kPoleTrailerPartWheelbase))
            m_bChanged = true;
        break;
    default:
        return false;
    }
    return true;
}

void CCarArrayLogic::AddTrailer()
{
    if (!m_pCar)
        return;
    // MoveFollowers stops after solving the pole coupling, so a unit hung behind the pole trailer
    // would not be moved.
    if (IsPoleChain())
        TruncateTo(1);
    AppendTrailer(kAddTrailerWheelbase);
}

void CCarArrayLogic::AddDolly()
{
    if (!m_pCar)
        return;
    if (IsPoleChain())
        TruncateTo(1);
    AppendDolly();
}

// Deleting a row also deletes everything behind it: row 2 of 4 keeps rows 0 and 1. With no head
// UnitCount is 0, so any selection is refused before the chain is touched.
bool CCarArrayLogic::DeleteRow(int selected)
{
    if (selected < 0 || selected >= UnitCount()) {
        platform::ShowMessage(kCarDeleteNoRowMessage);
        return false;
    }
    if (selected == 0) {
        platform::ShowMessage(kCarDeleteHeadMessage);
        return false;
    }
    // A pole trailer is one vehicle: any of its parts takes the whole of it.
    TruncateTo(IsPoleChain() ? 1 : selected);
    return true;
}

std::vector<VehicleSizePageSpec> CCarArrayLogic::BeginSizeEdit()
{
    std::vector<VehicleSizePageSpec> pages;
    for (CCenterBone* u = m_pCar; u; u = u->GetNext()) {
        // Units without an outline get no page, so a page's position can differ from its unit's
        // index.
        if (u->m_pOutBone)
            pages.push_back({u->GetUnitName(), u->m_pOutBone->CreateEditPage()});
    }
    return pages;
}

void CCarArrayLogic::EndSizeEdit(const VehicleSheetOutcome& outcome)
{
    constexpr int kResultOk = 1, kResultCancel = 2;
    for (CCenterBone* u = m_pCar; u; u = u->GetNext()) {
        if (u->m_pOutBone && u->m_pOutBone->m_pSizeData)
            u->m_pOutBone->CloseEditPage(outcome.finished ? kResultOk : kResultCancel);
    }
    if (outcome.finished || outcome.unitsChanged)
        m_bChanged = true;
}
