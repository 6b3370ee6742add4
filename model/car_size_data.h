#pragma once
// The edit buffer of one vehicle unit for the vehicle size page: dimensions,
// coupling offset, colours, axle-line mode and an optional outline imported
// from a vehicle DXF drawing. COutBone::ToSizeData fills it and
// COutBone::FromSizeData copies it back on OK; it also draws the unit's
// preview and runs the vehicle-outline import. Unit frame: origin at the
// rear-axle centre, +y forward, +x to the right; metres.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/geometry.h"
#include "platform/draw.h"

class CCenterBone;
class COutBone;
class CLuggage;

// Messages of the vehicle-outline import.
inline constexpr const char* kPoleTractorImportMessage = "ポールトレーラのトラクタ部のDXF読込は未対応です";
inline constexpr const char* kImportOpenFailedMessage = "ファイルオープンに失敗しました";
inline constexpr const char* kImportNotDxfMessage = "無効なDXFファイルです";
inline constexpr const char* kImportReadFailedMessage = "読込みエラー";
inline constexpr const char* kImportNoAxleMessage = "軸の読込みエラー";
inline constexpr const char* kImportScaleMessage = "尺度エラー";
// Layer of the axle line and of the optional coupling circle.
inline constexpr const char* kAxleLayerName = "JIKU";
// Longest axle line accepted, metres.
inline constexpr double kMaxImportAxleLength = 100.0;

class CCarSizeData {
public:
    double m_dTrack = 0.0;          // W
    double m_dFrontOverhang = 0.0;  // Uf
    double m_dRearOverhang = 0.0;   // Ub
    double m_dLeftOverhang = 0.0;   // UL
    double m_dRightOverhang = 0.0;  // UR
    double m_dWheelbase = 0.0;      // a
    double m_dLength = 0.0;         // as stored with the values; pages use GetLength
    double m_dWidth = 0.0;
    CDPoint m_ptCouplingOffset;
    uint8_t m_bInPoleChain = 0;
    int m_nIndex = 0;
    int m_nCadColor = 7;
    platform::Color m_crColor = 0;
    int m_nAxleLineMode = 2;
    int m_bImported = 0;
    double m_dImportWheelbase = 0.0;
    CDPoint m_ptImportCoupling;
    std::unique_ptr<CDLineList> m_pImportLines;
    std::unique_ptr<CDArcList> m_pImportArcs;
    std::unique_ptr<CDRect> m_pImportRect;
    int m_bDolly = 0;
    std::vector<std::unique_ptr<CLuggage>>* m_pLuggage = nullptr; // the unit's loads, not owned
    CCenterBone* m_pCenterBone = nullptr; // not owned
    COutBone* m_pOutBone = nullptr;       // not owned; owns this buffer

    CCarSizeData();
    virtual ~CCarSizeData();
    CCarSizeData(const CCarSizeData&) = delete;
    CCarSizeData& operator=(const CCarSizeData&) = delete;

    double GetLength() const; // a + Ub + Uf
    double GetWidth() const;  // UR + UL + W

    // Colour dialog; on OK the screen colour and its CAD number are taken.
    bool PickColor();

    // Draws the unit fitted to a control of the given client size (pixels).
    // A picture without extent (all dimensions 0, an imported shape without
    // size, an empty control) draws nothing.
    void DrawPreview(platform::DrawContext& dc, int clientWidth, int clientHeight, bool bTilted);

    // Reads a vehicle outline from the DXF file that the extension library's
    // file choice names (App().m_pExtension). True when a shape was taken
    // over; a failed import leaves the buffer as it was, so after a failure
    // m_bImported may still tell of an earlier import.
    bool ImportDxf();
    // Back to the built outline; dimensions, wheelbase and coupling stay.
    void ClearImport();

private:
    void DrawImported(platform::DrawContext& dc, int cw, int ch);
    void DrawBuilt(platform::DrawContext& dc, int cw, int ch, bool bTilted);
};
