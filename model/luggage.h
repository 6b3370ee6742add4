#pragma once
// A load carried on a vehicle unit: a rectangle of given width and length set
// on the unit at a chosen reference point, traced at every snapshot.
#include <array>
#include <memory>

#include "geometry/geometry.h"
#include "platform/archive.h"
#include "platform/draw.h"

class CCenterBone;

// Nine points of a rectangle: code = 3 * column + row; column 0 left, 1 centre,
// 2 right; row 0 front, 1 middle, 2 rear.
enum RefPointCode {
    REF_LEFT_FRONT = 0, REF_LEFT_MIDDLE = 1, REF_LEFT_REAR = 2,
    REF_CENTRE_FRONT = 3, REF_CENTRE = 4, REF_CENTRE_REAR = 5,
    REF_RIGHT_FRONT = 6, REF_RIGHT_MIDDLE = 7, REF_RIGHT_REAR = 8,
};
inline constexpr int kRefPointCount = 9;
// The texts of the load page, by code ("" outside 0..8); bVehicle gives the
// vehicle list's text for code 4.
const char* RefPointText(int code, bool bVehicle = false);

inline constexpr const char* kBadLoadPointMessage = "エラーだよんRefreshSize";

class CLuggage : public platform::Serializable {
public:
    int m_nLoadPoint = REF_CENTRE;
    int m_nVehiclePoint = REF_CENTRE;
    CDPoint m_ptFrontLeft, m_ptRearLeft, m_ptFrontRight, m_ptRearRight; // unit frame
    CDPoint m_ptSize{0.5, 5.0};   // x width (across), y length (along)
    CDPoint m_ptOffset;           // shift in the unit frame after matching
    int m_nCadColor = 7;
    platform::Color m_crColor = 0;
    std::unique_ptr<CDLineList> m_pTraceLines; // four sides per snapshot
    // left (rear-left to front-left), front, right, rear
    std::array<CDLine, 4> m_sides;

    CLuggage() = default;
    ~CLuggage() override;
    CLuggage(const CLuggage&) = delete;
    CLuggage& operator=(const CLuggage&) = delete;

    const platform::ClassInfo& GetClassInfo() const override;
    void Serialize(platform::Archive& ar) override;

    void CreateTraceList();
    void DeleteTraceList();
    // Fits the corners onto the unit's outline as last built.
    void RefreshSize(const CCenterBone* pUnit);
    void BuildLines();
    // Sides placed at the unit's stored heading and rear-axle centre.
    void PlaceOnUnit(const CCenterBone* pUnit);
    void TraceStep(const CCenterBone* pUnit);
    // Colour dialog through the user services; true when a colour was chosen.
    bool PickColor();
};
