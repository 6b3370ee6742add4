#pragma once
// Copying the manager's conditions into the page blocks of a turning-condition
// sheet and back after OK. The manager's two sheet operations are built from
// these steps; tests drive each step alone.
#include <string>

#include "model/condition_sheet_hook.h"

class CLocusManeger;

namespace condsheet {

// Shown when a radius cannot be converted between Ro and the page's kind.
inline constexpr const char* kConditionErrorMessage = "条件エラー";

// Combination page: the chain, and the pole-angle watch for a pole-trailer
// chain. The simple-turn sheet clears the manager's watch of any other chain;
// the continuous-turn sheet leaves it.
void FillCarPage(CLocusManeger& m, CarArrayPageData& page, ConditionSheetKind kind);

// Simple-turn page: every field of the manager's simple-turn conditions; the
// radius is the stored Ro converted to the radius of the stored kind, which
// also becomes the head unit's entered radius. When Ro cannot be converted
// for the current vehicle, or the head's outline was imported (it turns on Ro
// alone), the page gets Ro itself with the kind Ro. When it cannot be
// converted, *pMessage (when given) gets the text that says so; otherwise it
// is cleared.
void FillSimpleTurnPage(CLocusManeger& m, SimpleTurnPageData& page, std::string* pMessage = nullptr);

// Drawing-conditions page, the same for both sheets.
void FillDrawingPage(const CLocusManeger& m, DrawingPageData& page);

// After OK, both sheets: the pole-angle watch of the run state and the
// manager (only for a pole-trailer chain), then the outlines rebuilt.
void TakeOverCarPage(CLocusManeger& m, const CarArrayPageData& page);

// After OK: the drawing conditions, the head's drawing step and the chain's
// follow method (a page without a method leaves the chain's).
void TakeOverDrawingPage(CLocusManeger& m, const DrawingPageData& page);

// After OK of the simple-turn sheet: the combination page, then the page's
// radius converted to Ro, the automatic straights, the fields, the drawing
// conditions, a fresh reference path and the simple-turn mode. All or
// nothing: false (the message shown) when the radius cannot be converted or
// the path cannot be built, and the manager's conditions, run state and path
// are then as they were before.
bool TakeOverSimpleTurnSheet(CLocusManeger& m, const ConditionSheetData& sheet);

// After OK of the continuous-turn sheet: the combination page, the drawing
// conditions and the road mode (the road page edited the points in place).
void TakeOverContinuousTurnSheet(CLocusManeger& m, const ConditionSheetData& sheet);

// What the sheet operations do after a Cancel (or a refused take-over) in
// which the combination or road page changed the case in place: the outlines
// and the pole-angle watch follow the chain as it now is.
void AfterInPlaceEdits(CLocusManeger& m);

} // namespace condsheet
