#pragma once
// The trajectory manager: the whole case of one document. It owns the vehicle
// chain, the road path, the conditions, the result lists, the pictures and the
// report. Lengths in metres; angles radians inside, degrees where the user typed
// them (the simple-turn conditions).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "model/road_path.h"
#include "platform/archive.h"
#include "platform/draw.h"

class CCenterBone;
class CVantrelDoc;
struct SimpleTurnParams;

enum LocusMode {
    LOCUS_SIMPLE_TURN = 0, // along the reference path of the simple-turn conditions
    LOCUS_ROAD = 1,        // bend by bend along the road points
};

// The arrow mark of the travel direction: a closed outline pointing along +Y.
class CArrowMark {
public:
    std::unique_ptr<CDPointList> m_pPoints;

    CArrowMark();
    virtual ~CArrowMark();
    void Rotate(double angle);
    void Offset(CDPoint pt);
    void Place(CDPoint pt, double angle);
};

class CLocusManeger : public platform::Serializable {
public:
    CVantrelDoc* m_pDoc = nullptr;                 // not owned
    std::unique_ptr<CCenterBone> m_pCar;           // head unit of the chain
    std::unique_ptr<CRoadPointArray> m_pRoadPoints; // start, bends, end

    std::unique_ptr<CDArcList> m_pWidthArcs;  // required-width circles
    std::unique_ptr<CDArcList> m_pSteerArcs;  // steering-increment circles
    std::unique_ptr<CDArcList> m_pRoadArcs;   // bend arcs
    std::unique_ptr<CDLineList> m_pRoadLines;
    std::unique_ptr<CDLineList> m_pArrowLines; // travel-direction arrows
    std::unique_ptr<CDArcList> m_pRwCircles;
    std::unique_ptr<CDArcList> m_pRcCircles;
    std::unique_ptr<CDArcList> m_pRsCircles;
    std::unique_ptr<CDArcList> m_pRoCircles;
    std::unique_ptr<CDArcList> m_pRiCircles;
    std::unique_ptr<CDArcList> m_pBackArcs;   // background drawing
    std::unique_ptr<CDLineList> m_pBackLines;
    // Simple-turn reference path of front-axle points, in its own frame (origin
    // at the start point).
    std::unique_ptr<CDPointList> m_pTurnPath;

    std::string m_strRoadDxfPath; // UTF-8
    // The document's title (no extension) and full path (empty while unsaved),
    // set by the application after new/open/save-as; the result DXF is named after them.
    std::string m_strDocTitle;
    std::string m_strDocPath;
    std::string m_strBackDxfPath; // UTF-8
    std::vector<std::string> m_report; // one HTML fragment per line

    // State of the bend computed last.
    uint8_t m_bBendSeen = 0;
    CDPoint m_ptPrev, m_ptIP, m_ptNext;
    CDVector m_vLeg1, m_vLeg2;
    double m_dRadius = 20.0;     // bend radius R; in simple-turn mode Ro
    double m_dSense = 1.0;       // +1 counter-clockwise, -1 clockwise
    double m_dSearchRange = 20.0; // degrees
    double m_dDeflection = 3.141592653589793;
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 3.141592653589793;
    CDPoint m_ptCentre, m_ptBC, m_ptEC;

    // Simple-turn conditions (degrees as typed).
    double m_dConvergeAngle = 45.0;
    double m_dDivergeAngle = 45.0;
    double m_dArcAngle = 90.0;
    double m_dStraightBefore = 15.0;
    double m_dStraightAfter = 15.0;
    double m_dHeading = 0.0;
    CDPoint m_ptStart;
    int m_nStartMethod = 0;
    int m_nEndMethod = 0;
    int m_nRadiusKind = 3;
    int m_nLocusMode = LOCUS_ROAD;

    // Drawing conditions.
    int m_bShowSteerIncrements = 0;
    int m_bDrawAxleLines = 0;
    int m_bCalcRequiredWidth = 0;
    int m_bShowArrows = 1;
    double m_dDrawStep = 5.0;
    int m_bDrawRadiusCircles = 0;
    int m_bWatchPoleAngle = 0;
    int m_bAutoStraights = 0;
    int m_bDxfWithRoad = 0; // never stored

    CDRect m_rcExtents{0.0, 0.0, 100.0, 100.0};
    CDPoint m_ptOrigin;
    std::unique_ptr<platform::Picture> m_hRoadMetafile;
    int m_bRoadMetafile = 0;
    std::unique_ptr<platform::Picture> m_hLocusMetafile;
    int m_bLocusMetafile = 0;
    int m_bComputed = 0;
    std::unique_ptr<platform::Picture> m_hBackMetafile;
    int m_bBackMetafile = 0;
    int m_bBackShown = 1;
    int m_bBackLoaded = 0;
    std::unique_ptr<CDLineList> m_pScaleLines;
    std::unique_ptr<CDTextList> m_pScaleTexts;

    CLocusManeger();
    ~CLocusManeger() override;
    CLocusManeger(const CLocusManeger&) = delete;
    CLocusManeger& operator=(const CLocusManeger&) = delete;

    const platform::ClassInfo& GetClassInfo() const override;
    void Serialize(platform::Archive& ar) override;

    // Housekeeping.
    void CreateMembers(bool bNewModel);
    void DeleteMembers();
    void ResetTurnConditions();
    void ResetRoadState();
    void ResetExtents();
    void SetDocument(CVantrelDoc* pDoc) { m_pDoc = pDoc; }
    void ClearRoadPoints();
    void ClearBackground();
    void OffsetResults(const CDPoint& pt);
    double GetStartAngle() const { return m_dStartAngle; }
    int RoadPointCount() const { return m_pRoadPoints ? static_cast<int>(m_pRoadPoints->size()) : 0; }

    // Road path and bends.
    bool CalcBendGeometry(int k);
    void SetTurnToVehicle();
    void AddTurnArc();
    bool CheckMinRadius();
    bool CheckRoadRadii();

    // Values that cannot be run (from a document or an import): each shows a
    // message that names the value and returns false; nothing is changed.
    // ValidateRoad checks the road path (RoadPathProblem), ValidateConditions
    // the drawing step (0.1 .. 10 m), the width-search range when the search is
    // on (5 .. 40 degrees), the radius kind, the run mode and, for a simple turn,
    // its radius, its sense, its start and end methods and its angles, straights
    // and heading against the bounds of the simple-turn page.
    bool ValidateRoad();
    bool ValidateConditions();
    // The text ValidateConditions would show, or an empty string.
    std::string ConditionProblem() const;

    // The run.
    bool Calculate();
    void ReportTurn(int nTurn);
    void AddDirectionArrow(CDPoint pt, double heading);
    void ReportRequiredWidth(const CDArc& arc);

    // Simple-turn reference path.
    bool MakeSimpleTurnPath(SimpleTurnParams* pParams);

    // Condition sheets and recomputation. True when the sheet was confirmed
    // and its conditions taken over. *pChanged (when given) tells whether the
    // case changed at all: also after Cancel or a refused take-over when the
    // combination or road page edited the case in place.
    bool SetSimpleTurnConditions(bool* pChanged = nullptr);
    bool SetContinuousTurnConditions(bool* pChanged = nullptr);
    // The vehicle size wizard. True when the case changed: the wizard was
    // finished (its edits taken over), or a page changed a unit at once before
    // Cancel; the old results are then gone and the caller recomputes.
    bool EditVehicleSizes();
    void RecalcAll();

    // Pictures and scale bar.
    bool MakeRoadMetafile();
    bool MakeLocusMetafile();
    void ClearResults();
    void CalcExtents();
    void MakeScaleBar();
    void LayoutScaleBar(CDRect& rc, int nSize);
    void DrawScaleBar(platform::DrawContext* pDC, platform::IPoint pt, int nSize);

    // Road path import and export, result DXF.
    bool ImportRoadDxf();
    bool ImportRoadFromClipboard();
    bool ExportRoadDxf();
    bool ExportRoadToClipboard();
    bool ExportResultDxf();

    // Background drawing.
    bool LoadBackgroundDxf(bool bAskFile);
    bool MakeBackgroundMetafile();

private:
    // Where the straight after bend k ends: the next bend's BC when that bend
    // has a radius, otherwise the next road point.
    CDPoint HandOverPoint(int k) const;
    bool RunRoad();
    bool RunSimpleTurn();
    void WatchPoleAngle();
};
