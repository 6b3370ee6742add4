#pragma once
// The body of one vehicle unit: five dimensions, the six outline lines built
// from them in the unit frame, an optional imported outline shape, and the
// placed copies recorded at every snapshot of a run.
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "platform/archive.h"

class CCenterBone;
class CCarSizeData;

enum AxleLineMode {
    AXLE_LINES_NONE = 0,
    AXLE_LINES_REAR = 1,
    AXLE_LINES_FRONT_REAR = 2,
};

// The edit buffer of the vehicle size page; whoever creates it supplies its deleter.
using CarSizeDataPtr = std::unique_ptr<CCarSizeData, void (*)(CCarSizeData*)>;

class COutBone : public platform::Serializable {
public:
    std::unique_ptr<CDArcList> m_pTraceArcs;    // placed imported arcs, per snapshot
    std::unique_ptr<CDLineList> m_pTraceLines;  // placed outline lines, per snapshot
    std::unique_ptr<CDLineList> m_pImportLines; // imported shape, unit frame
    std::unique_ptr<CDArcList> m_pImportArcs;
    std::unique_ptr<CDRect> m_pImportRect;      // extents of the imported shape
    int m_bImported = 0;                        // 1: the outline is the imported shape
    CCenterBone* m_pCenterBone = nullptr;       // owning unit, not owned
    CarSizeDataPtr m_pSizeData{nullptr, nullptr}; // while an edit page is open
    double m_dTrack = 1.9;          // W
    double m_dFrontOverhang = 0.3;  // Uf
    double m_dRearOverhang = 0.3;   // Ub
    double m_dLeftOverhang = 0.3;   // UL
    double m_dRightOverhang = 0.3;  // UR
    int m_nAxleLineMode = AXLE_LINES_FRONT_REAR;
    std::unique_ptr<CDLine> m_pFrontAxle;
    std::unique_ptr<CDLine> m_pRearAxle;
    std::unique_ptr<CDLine> m_pFrontEdge;
    std::unique_ptr<CDLine> m_pLeftSide;
    std::unique_ptr<CDLine> m_pRightSide;
    std::unique_ptr<CDLine> m_pRearEdge;

    COutBone();
    ~COutBone() override;
    COutBone(const COutBone&) = delete;
    COutBone& operator=(const COutBone&) = delete;

    const platform::ClassInfo& GetClassInfo() const override;
    void Serialize(platform::Archive& ar) override;

    void SetCenterBone(CCenterBone* pUnit) { m_pCenterBone = pUnit; }
    void SetAxleLineMode(int mode) { m_nAxleLineMode = mode; }
    void CreateMembers();
    void DeleteMembers();

    // Rebuilds the six outline lines from the dimensions and the unit's wheelbase.
    void BuildOutline();
    // Places the outline at the unit's pose and appends it to the traced lists
    // (and, for an ordinary unit, one snapshot rectangle to the unit).
    void TraceStep();
    void ClearTrace();
    void OffsetResults(CDPoint pt);
    double GetLength() const;
    double GetWidth() const;
    // The vehicle size page's edit buffer (car_size_data.cpp). CreateEditPage
    // makes m_pSizeData filled by ToSizeData and returns it; CloseEditPage
    // copies it back (FromSizeData, BuildOutline) only for nResult 1 (OK) and
    // frees it in every case.
    CCarSizeData* CreateEditPage();
    void CloseEditPage(int nResult);
    void ToSizeData(CCarSizeData* pData);
    void FromSizeData(const CCarSizeData* pData);
    // Appends the vehicle-dimension block of the calculation report.
    void ReportDimensions(std::vector<std::string>& report) const;

private:
    double Wheelbase() const;
};
