#pragma once
// The turning-condition sheets as the model sees them. The manager fills one
// data block per page, the application runs the sheet over the blocks (its
// pages bind their controls to them) and the manager takes them over on OK.
// The combination and road pages work on the chain and the road in place; the
// blocks only give them the objects.
#include <string>

#include "model/simple_turn.h"

class CCenterBone;
class CLocusManeger;

enum ConditionSheetKind {
    SHEET_SIMPLE_TURN = 0,     // "単純旋回の条件設定": combination, simple turn, drawing
    SHEET_CONTINUOUS_TURN = 1, // "連続旋回の条件設定": combination, road, drawing
};

inline constexpr const char* kSimpleTurnSheetCaption = "単純旋回の条件設定";
inline constexpr const char* kContinuousTurnSheetCaption = "連続旋回の条件設定";

// Vehicle combination page: the chain is edited in place.
struct CarArrayPageData {
    CCenterBone* m_pCar = nullptr; // head unit, not owned
    int m_bWatchPoleAngle = 0;
};

// Simple-turn page: the turn conditions (degrees, metres), the radius of kind
// m_nRadiusKind.
struct SimpleTurnPageData : SimpleTurnParams {
    CCenterBone* m_pCar = nullptr; // head unit, not owned
};

// Road page: the road points are edited in place.
struct RoadPageData {
    CLocusManeger* m_pLocusManeger = nullptr; // not owned
};

// Drawing-conditions page.
struct DrawingPageData {
    double m_dDrawStep = 0.0;
    int m_bShowSteerIncrements = 0;
    int m_bDrawAxleLines = 0;
    int m_bCalcRequiredWidth = 0;
    int m_bDxfWithRoad = 0;
    int m_bShowArrows = 0;
    int m_bDrawRadiusCircles = 0;
    double m_dSearchRange = 5.0;
    int m_nFollowMethod = -1; // FollowMethod; -1 no selection
    int m_nTraceWeight = 127;
    CCenterBone* m_pCar = nullptr; // head unit, not owned
};

struct ConditionSheetData {
    ConditionSheetKind m_nKind = SHEET_SIMPLE_TURN;
    std::string m_strCaption;
    int m_nStartPage = 0; // the page made active before the sheet runs
    CarArrayPageData m_car;
    SimpleTurnPageData m_turn; // the simple-turn sheet's second page
    RoadPageData m_road;       // the continuous-turn sheet's second page
    DrawingPageData m_drawing;

    // Set by the sheet when it closes, by OK and by Cancel alike.
    int m_nLastPage = 0;            // the page that was active
    bool m_bChangedInPlace = false; // the combination or road page changed the case
};

// Implemented by the application (tests fake it).
class IConditionSheetHook {
public:
    virtual ~IConditionSheetHook() = default;
    // Runs the sheet modally; true when it was closed with OK. On OK the
    // blocks hold what the pages hold; on Cancel they are as they were given.
    // m_nLastPage and m_bChangedInPlace are set either way.
    virtual bool RunConditionSheet(ConditionSheetData& sheet) = 0;
};
