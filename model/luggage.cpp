/*
 * Keeps a rectangular load fitted to a vehicle unit and records where its sides lie during a run.
 * RefreshSize works out the corners in the unit frame; TraceStep then has PlaceOnUnit rebuild the
 * sides from those corners, turn them to the unit's pose and copy them into the trace list. A
 * changed size, offset or reference code therefore shows only after RefreshSize has run again.
 */
#include "model/luggage.h"

#include <cmath>

#include "dxf/cad_color.h"
#include "model/center_bone.h"
#include "platform/user_services.h"

const char* RefPointText(int code, bool bVehicle)
{
    static const char* const kTexts[kRefPointCount] = {
        "左上", "左中", "左下", "中心上", "中心", "中心下", "右上", "右中", "右下",
    };
    if (code < 0 || code >= kRefPointCount) return "";
    if (bVehicle && code == REF_CENTRE) return "車軸中心";
    return kTexts[code];
}

CLuggage::~CLuggage() { DeleteTraceList(); }

void CLuggage::CreateTraceList() { m_pTraceLines = std::make_unique<CDLineList>(); }

void CLuggage::DeleteTraceList() { m_pTraceLines.reset(); }

void CLuggage::RefreshSize(const CCenterBone* pUnit)
{
    const double w = m_ptSize.x;
    const double l = m_ptSize.y;
    m_ptRearLeft = CDPoint(0.0, 0.0);
    m_ptRearRight = CDPoint(w, 0.0);
    m_ptFrontLeft = CDPoint(0.0, l);
    m_ptFrontRight = CDPoint(w, l);
    if (m_nLoadPoint < 0 || m_nLoadPoint >= kRefPointCount) {
        platform::ShowMessage(kBadLoadPointMessage);
        return;
    }
    // Column and row of the code give the shift that moves the reference point to the origin.
    const int column = m_nLoadPoint / 3;
    const int row = m_nLoadPoint % 3;
    // With the default size 0.5 x 5.0 and code 4, column and row are both 1 and s is (-0.25,
    // -2.5), which puts the load's centre on the origin.
    CDPoint s(-w * column / 2.0, -l * (2 - row) / 2.0);
    if (pUnit) s += pUnit->GetVehiclePoint(m_nVehiclePoint);
    s += m_ptOffset;
    m_ptRearLeft += s;
    m_ptRearRight += s;
    m_ptFrontLeft += s;
    m_ptFrontRight += s;
    BuildLines();
}

void CLuggage::BuildLines()
{
    m_sides[0] = CDLine(m_ptRearLeft, m_ptFrontLeft);
    m_sides[1] = CDLine(m_ptFrontLeft, m_ptFrontRight);
    m_sides[2] = CDLine(m_ptFrontRight, m_ptRearRight);
    m_sides[3] = CDLine(m_ptRearRight, m_ptRearLeft);
}

void CLuggage::PlaceOnUnit(const CCenterBone* pUnit)
{
    // Starting again from the unit-frame corners keeps the rotation from adding up over repeated
    // calls; without a unit the sides stay in that frame.
    BuildLines();
    if (!pUnit) return;
    const double c = std::cos(pUnit->m_dHeading), s = std::sin(pUnit->m_dHeading);
    const CDPoint o = pUnit->m_ptRear;
    auto place = [&](CDPoint& p) { p = CDPoint((p.x * c - p.y * s) + o.x, (p.x * s + p.y * c) + o.y); };
    for (CDLine& side : m_sides) {
        place(side.p1);
        place(side.p2);
    }
}

void CLuggage::TraceStep(const CCenterBone* pUnit)
{
    PlaceOnUnit(pUnit);
    if (!m_pTraceLines) return;
    for (const CDLine& side : m_sides) m_pTraceLines->AddTail(side);
}

bool CLuggage::PickColor()
{
    const auto chosen = platform::Services().ChooseColor(m_crColor);
    // A cancelled dialog leaves both the screen colour and the CAD number as they were.
    if (!chosen) return false;
    m_crColor = *chosen;
    m_nCadColor = ColourToCadNumber(m_crColor);
    return true;
}
