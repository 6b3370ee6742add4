#pragma once
// The vehicle size editor as the model sees it: the application runs the sheet
// (one page per unit, each on the unit's edit buffer) and tells the model how
// it ended. Tests put a fake in App().m_pVehicleSheet.
#include <string>
#include <vector>

class CCarSizeData;
class CCenterBone;

inline constexpr const char* kVehicleSizeSheetCaption = "車両寸法の編集";

// One page of the sheet: its tab title (the unit's display name) and the
// buffer it edits (the unit's outline owns it while the sheet runs).
struct VehicleSizePageSpec {
    std::string title;
    CCarSizeData* data = nullptr;
};

struct VehicleSheetOutcome {
    bool finished = false;      // ended with Finish (wizard) or OK
    // A page changed a unit at once, which no Cancel undoes: the load button's
    // commit, loads edited in the load sheet, loads deleted by an import.
    bool unitsChanged = false;
};

class IVehicleSheetHook {
public:
    virtual ~IVehicleSheetHook() = default;
    // Runs the sheet modally with the pages in chain order, as a wizard
    // (Back / Next / Finish) when bWizard is set, else with OK / Cancel.
    virtual VehicleSheetOutcome RunVehicleSizeSheet(const std::string& caption,
                                                    const std::vector<VehicleSizePageSpec>& pages, bool bWizard) = 0;
};

// The load button's commit: the buffer's values become the unit's and its
// outline is rebuilt, whatever the sheet's result later.
void CommitSizeDataNow(CCarSizeData& data);
