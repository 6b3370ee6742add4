// The vehicle size wizard (F4): one page per unit, each on its unit's edit buffer.
#include <vector>

#include "model/app_context.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/vehicle_sheet_hook.h"

void CommitSizeDataNow(CCarSizeData& data)
{
    if (!data.m_pOutBone)
        return;
    data.m_pOutBone->FromSizeData(&data);
    data.m_pOutBone->BuildOutline();
}

namespace {

constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

// Every buffer is closed exactly once, also when the sheet throws.
class EditBuffers {
public:
    explicit EditBuffers(std::vector<CCenterBone*> units) : units_(std::move(units))
    {
        for (CCenterBone* u : units_) {
            if (!u->m_pOutBone)
                continue;
            CCarSizeData* d = u->m_pOutBone->CreateEditPage();
            pages_.push_back({u->GetUnitName(), d});
        }
    }
    ~EditBuffers() { Close(kResultCancel); }
    EditBuffers(const EditBuffers&) = delete;
    EditBuffers& operator=(const EditBuffers&) = delete;

    const std::vector<VehicleSizePageSpec>& Pages() const { return pages_; }
    void Close(int nResult)
    {
        if (closed_)
            return;
        closed_ = true;
        for (CCenterBone* u : units_)
            if (u->m_pOutBone)
                u->m_pOutBone->CloseEditPage(nResult);
    }

private:
    std::vector<CCenterBone*> units_;
    std::vector<VehicleSizePageSpec> pages_;
    bool closed_ = false;
};

} // namespace

bool CLocusManeger::EditVehicleSizes()
{
    IVehicleSheetHook* sheet = App().m_pVehicleSheet;
    if (!m_pCar || !sheet)
        return false;
    std::vector<CCenterBone*> units;
    m_pCar->CollectUnits(units);

    VehicleSheetOutcome outcome;
    {
        EditBuffers buffers(units);
        outcome = sheet->RunVehicleSizeSheet(kVehicleSizeSheetCaption, buffers.Pages(), true);
        // Finish takes the edits over, so what is drawn, saved and exported
        // is what the pages showed.
        buffers.Close(outcome.finished ? kResultOk : kResultCancel);
    }
    if (!outcome.finished && !outcome.unitsChanged)
        return false;

    // The paths were run with the old vehicle; none of them may outlive it,
    // even when the caller's recomputation cannot run.
    m_pCar->RebuildOutlines();
    m_pCar->ClearTraces();
    m_pCar->ClearSnapshots();
    ClearResults();
    m_report.clear();
    m_bComputed = 0;
    m_hLocusMetafile.reset();
    m_bLocusMetafile = 0;
    return true;
}
