#pragma once
// What the simple-turn page and the drawing-conditions page decide, without
// their windows: the total angle, the rebalancing of the angle parts, the
// radius check, the labels and enable rules, and the texts they show. The
// widget pages read their controls into the data blocks, call these, and
// write the blocks back.
#include "model/condition_sheet_hook.h"

// ---- simple-turn page ("旋回条件") -------------------------------------------

namespace simpleturnpage {

inline constexpr const char* kTitle = "旋回条件";
inline constexpr const char* kRadiusTooSmallMessage = "回転半径が小さすぎます";
inline constexpr const char* kArcTooSmallMessage = "単純旋回部の角度を大きくしてください";
inline constexpr const char* kBadTotalMessage = "旋回角が異常です";
inline constexpr const char* kImportedNotice =
    "車両データをDXFファイルより取込んでいるため、旋回方法の指定は前車軸中心半径(Ro)のみとなります";
inline constexpr int kImportedNoticeMs = 1500;

// Combo items in index order.
inline constexpr const char* kRadiusKindItems[] = {"最外車両半径  (Rw)", "最外車軸半径  (Rs)",
                                                   "車両中心半径  (Rc)", "前車軸中心半径(Ro)"};
inline constexpr const char* kDirectionItems[] = {"反時計回り", "時計回り"};
inline constexpr const char* kStartMethodItems[] = {"通常旋回（収束部 >= 0、滑らかに旋回走行に移行）",
                                                    "止まりハンドル（収束部 無し）"};
inline constexpr const char* kEndMethodItems[] = {"通常旋回（発散部 >= 0、滑らかに直線走行に移行）",
                                                  "止まりハンドル（発散部 無し）"};

// Ranges of the data exchange.
struct Range {
    double lo, hi;
};
inline constexpr Range kConvergeRange{0.0, 179.0};
inline constexpr Range kDivergeRange{0.0, 179.0};
inline constexpr Range kArcRange{0.0, 10000.0};
inline constexpr Range kRadiusRange{0.1, 10000.0};
inline constexpr Range kStraightRange{0.0, 10000.0};
inline constexpr Range kHeadingRange{-180.0, 180.0};

} // namespace simpleturnpage

// The page's own state beside its data block.
class CSimpleTurnPageLogic {
public:
    explicit CSimpleTurnPageLogic(SimpleTurnPageData& data) : d(data) {}

    SimpleTurnPageData& d;
    double m_dTotalAngle = 90.0;         // shown in the disabled total field
    double m_dSavedConvergeAngle = 0.0;  // the parts the rebalancing starts from
    double m_dSavedDivergeAngle = 0.0;
    double m_dSavedTotalAngle = 0.0;
    double m_dFrontAxleRadius = 0.0;     // Ro, set by the radius check

    // Arc + run-in, plus the run-out for a normal end, minus it for stop-and-steer.
    double CalcTotalAngle() const;

    // The page was first shown: the parts and the total as they stand are remembered.
    void OnInit();

    // The typed radius into the head unit, converted to Ro; false (the message
    // shown, Ro 0) when the formula refuses it.
    bool CheckRadius();

    enum class Rebalance { Done, RadiusRefused, ArcNegative };
    // After a method or radius change (the controls have been read): keeps
    // the remembered total, the arc part absorbing the change. Only Done
    // changes the angles.
    Rebalance RebalanceAngles();

    // An angle edit lost the focus (the controls have been read): the total
    // is refreshed, and what was typed becomes what later changes rebalance from.
    void OnAngleEdited();

    // Before a method combo's new value is read: a part that was normal is remembered.
    void BeforeStartMethodChange();
    void BeforeEndMethodChange();

    // The automatic-straights box (read): fills the straights when it is set.
    void ApplyAutoStraights();
    bool StraightsEnabled() const { return d.m_bAutoStraights == 0; }
    bool ConvergeEnabled() const { return d.m_nStartMethod == 0; }
    bool DivergeEnabled() const { return d.m_nEndMethod == 0; }
    const char* ConvergeLabel() const;
    const char* DivergeLabel() const;
    const char* SignLabel() const;

    // The head unit's outline was imported: the page then works on Ro only.
    bool ImportedOutline() const;

    // Leaving the page (the controls have been read): false (message shown)
    // when the total is not above 0 or the radius check refuses.
    bool CanLeave();

private:
    void Remember();
};

// ---- drawing-conditions page ("描画条件の設定") ------------------------------

namespace drawingpage {

inline constexpr const char* kTitle = "描画条件の設定";
inline constexpr const char* kWidthWarning = "ポールトレーラ及びドーリが含まれている連結状態の場合は正確に描画されません";
inline constexpr const char* kCirclesWarning =
    "ポールトレーラ及びドーリが含まれている連結状態の場合\n「最内車軸半径」は正確に描画されません";
inline constexpr const char* kSteerIncrementsMessage = "現在この機能は開発中です";
inline constexpr const char* kFollowMethodItems[] = {
    "自動車規格 JASO Z 006 A法(手書き法)", "自動車規格 JASO Z 006 B法(手書き法)",
    "自動車規格 JASO Z 006 C法（プロッタ法）", "作者オリジナル"};
inline constexpr double kDrawStepLo = 0.1, kDrawStepHi = 10.0;
inline constexpr double kSearchRangeLo = 5.0, kSearchRangeHi = 40.0;
inline constexpr int kTraceLo = 0, kTraceHi = 255;

// The required-width box was clicked; checked is its new state. Switching
// it on shows the warning. Returns whether the search-range edit is enabled.
bool OnCalcRequiredWidthClicked(DrawingPageData& d, bool checked);
// The radius-circles box was clicked: switching it on shows its warning.
void OnDrawRadiusCirclesClicked(bool checked);
// The steering-increments box was clicked: its notice, whatever the state.
void OnShowSteerIncrementsClicked();
// OK accepted on a page that was shown: the steering increments are not drawn.
void OnOK(DrawingPageData& d);

} // namespace drawingpage
