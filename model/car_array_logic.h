#pragma once
// What the vehicle combination page does to the unit chain, without a window:
// the rows of its list, the pattern and add buttons, the delete button and the
// enable rule of the pole-angle check box. Every operation acts at once on the
// chain it is given (there is no copy and no undo); Changed() tells whoever
// runs the page that the chain is not what it was when the page opened.
#include <string>
#include <vector>

#include "model/vehicle_sheet_hook.h"
#include "platform/draw.h"

class CCenterBone;

enum CarChainPattern {
    PATTERN_SINGLE = 0,       // 単独車両
    PATTERN_SEMI_TRAILER = 1, // セミトレーラ
    PATTERN_FULL_TRAILER = 2, // フルトレーラ
    PATTERN_DOUBLES = 3,      // ダブルス
    PATTERN_POLE_TRAILER = 4, // ポールトレーラ
};

// Messages of the delete button.
inline constexpr const char* kCarDeleteNoRowMessage = "削除する行を選択して下さい";
inline constexpr const char* kCarDeleteHeadMessage = "先頭車両は削除できません";

// Wheelbases of the units the buttons append, m.
inline constexpr double kPatternSemiTrailerWheelbase = 10.0;
inline constexpr double kPatternTrailerWheelbase = 7.0;
inline constexpr double kAddTrailerWheelbase = 10.0;
inline constexpr double kPoleBedWheelbase = 16.0;
inline constexpr double kPoleTrailerPartWheelbase = 3.0;
// Screen colours of appended trailers and dollies.
inline constexpr platform::Color kTrailerColor = platform::MakeRGB(0, 0, 255);
inline constexpr platform::Color kDollyColor = platform::MakeRGB(255, 0, 0);

// One row of the list: the unit's name, its length text and its width text.
struct CarListRow {
    std::string name;
    std::string length;
    std::string width;
    bool operator==(const CarListRow&) const = default;
};

// The row texts of one unit.
CarListRow MakeCarListRow(const CCenterBone& unit);

class CCarArrayLogic {
public:
    // head: the chain being edited; not owned, may be null (no rows, no edits).
    explicit CCarArrayLogic(CCenterBone* head = nullptr) : m_pCar(head) {}

    void SetHead(CCenterBone* head) { m_pCar = head; }
    CCenterBone* Head() const { return m_pCar; }

    std::vector<CarListRow> Rows() const;
    int UnitCount() const;
    // The head is in a pole-trailer chain.
    bool IsPoleChain() const;
    // The enable rule of the pole-angle check box: only a pole trailer has a
    // connecting axle to watch; for any other chain the box is also cleared.
    bool PoleWatchAllowed() const { return IsPoleChain(); }

    // The pattern buttons. False when nothing was done (the pole-trailer
    // pattern on a pole-trailer chain): the list needs no refresh then.
    bool ApplyPattern(CarChainPattern pattern);
    // The add buttons; a pole trailer is first cut back to its tractor.
    void AddTrailer();
    void AddDolly();
    // The delete button with the selected row (-1: none). Shows the button's
    // message and returns false when the row may not be deleted.
    bool DeleteRow(int selected);

    // The vehicle size editor opened from the list: one edit buffer per unit,
    // head first, titled with the unit's name. EndSizeEdit closes every buffer
    // with the editor's outcome (finished takes the edits over); the chain
    // counts as changed when the edits were taken over or a page changed a
    // unit at once (the load button, the load sheet).
    std::vector<VehicleSizePageSpec> BeginSizeEdit();
    void EndSizeEdit(const VehicleSheetOutcome& outcome);

    // Something changed the chain since construction (or the last ClearChanged).
    bool Changed() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }

private:
    void TruncateTo(int n);
    void AppendTrailer(double wheelbase);
    void AppendDolly();
    CCenterBone* m_pCar = nullptr;
    bool m_bChanged = false;
};
