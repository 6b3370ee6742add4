/*
 * Maps the load page's fields and list positions to one load and back, and edits a unit's load
 * array in place without widgets. LoadEditor keeps only a pointer to the caller's size data and an
 * index, so a load is looked up afresh on each access and a removal leaves no stale load pointer
 * here. Field values travel in LoadPageFields: FieldsOfLoad fills it, ExchangeLoadFields passes it
 * to the data exchange, and Store writes it back through StoreFieldsInLoad. Adding and deleting go
 * through the unit. Edits that alter something set changed_, which nothing here resets.
 */
#include "app/load_page_logic.h"

#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/luggage.h"
#include "platform/numbers.h"

namespace {
// The unit's list, by list index: the seven points it can offer.
constexpr int kVehicleCodes[] = {REF_LEFT_FRONT,  REF_LEFT_REAR,   REF_CENTRE_FRONT, REF_CENTRE,
                                 REF_CENTRE_REAR, REF_RIGHT_FRONT, REF_RIGHT_REAR};
constexpr int kVehicleCount = int(sizeof kVehicleCodes / sizeof kVehicleCodes[0]);
} // namespace

const std::vector<std::string>& VehiclePointTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int code : kVehicleCodes) t.emplace_back(RefPointText(code, true));
        return t;
    }();
    return texts;
}

const std::vector<std::string>& LoadPointTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        // Rows run in code order, so for the load a list index is the code itself and needs no
        // mapping, unlike in the unit's list.
        for (int code = 0; code < kRefPointCount; ++code) t.emplace_back(RefPointText(code, false));
        return t;
    }();
    return texts;
}

int VehiclePointIndexToCode(int index)
{
    return (index >= 0 && index < kVehicleCount) ? kVehicleCodes[index] : REF_LEFT_FRONT;
}

int VehiclePointCodeToIndex(int code)
{
    for (int i = 0; i < kVehicleCount; ++i)
        if (kVehicleCodes[i] == code) return i;
    return 0;
}

std::string LoadRowText(int n) { return platform::Format("No.%d", n + 1); }

void ExchangeLoadFields(CDataExchange& dx, LoadPageFields& f)
{
    dx.Index(IDC_LOAD_VEHICLE_POINT, f.m_nVehiclePointIndex);
    dx.Index(IDC_LOAD_LOAD_POINT, f.m_nLoadPointIndex);
    dx.Text(IDC_LOAD_LENGTH, f.m_dLength);
    dx.Text(IDC_LOAD_WIDTH, f.m_dWidth);
    dx.Text(IDC_LOAD_OFFSET_X, f.m_dOffsetX);
    dx.Text(IDC_LOAD_OFFSET_Y, f.m_dOffsetY);
}

LoadPageFields FieldsOfLoad(const CLuggage& load)
{
    LoadPageFields f;
    f.m_dWidth = load.m_ptSize.x;
    f.m_dLength = load.m_ptSize.y;
    f.m_dOffsetX = load.m_ptOffset.x;
    f.m_dOffsetY = load.m_ptOffset.y;
    f.m_nLoadPointIndex = load.m_nLoadPoint;
    f.m_nVehiclePointIndex = VehiclePointCodeToIndex(load.m_nVehiclePoint);
    return f;
}

void StoreFieldsInLoad(const LoadPageFields& f, CLuggage& load)
{
    load.m_ptSize.x = f.m_dWidth;
    load.m_ptSize.y = f.m_dLength;
    load.m_ptOffset.x = f.m_dOffsetX;
    load.m_ptOffset.y = f.m_dOffsetY;
    load.m_nLoadPoint = f.m_nLoadPointIndex;
    load.m_nVehiclePoint = VehiclePointIndexToCode(f.m_nVehiclePointIndex);
}

LoadEditor::LoadEditor(CCarSizeData* data) : data_(data) {}

CCenterBone* LoadEditor::Unit() const { return data_ ? data_->m_pCenterBone : nullptr; }

int LoadEditor::Count() const
{
    return (data_ && data_->m_pLuggage) ? int(data_->m_pLuggage->size()) : 0;
}

CLuggage* LoadEditor::Load(int i) const
{
    return (i >= 0 && i < Count()) ? (*data_->m_pLuggage)[size_t(i)].get() : nullptr;
}

void LoadEditor::Refresh() { current_ = Count() > 0 ? 0 : -1; }

void LoadEditor::Select(int row)
{
    // A row outside the list, such as -1 for no selection, leaves the current load as it was.
    if (row >= 0 && row < Count()) current_ = row;
}

void LoadEditor::Add()
{
    CCenterBone* unit = Unit();
    if (!unit) return;
    unit->AddLuggage();
    changed_ = true;
    Refresh();
}

void LoadEditor::Delete(int row)
{
    CCenterBone* unit = Unit();
    // A refused removal returns before Refresh, so the current load and changed_ stay as they
    // were.
    if (!unit || !unit->RemoveLuggage(row)) return;
    changed_ = true;
    Refresh();
}

bool LoadEditor::Store(const LoadPageFields& f)
{
    CLuggage* load = Current();
    if (!load) return false;
    const LoadPageFields before = FieldsOfLoad(*load);
    // Kept as a code, not an index: a point the list cannot show also reads as index 0, so
    // comparing indexes would miss its replacement by REF_LEFT_FRONT.
    const int vehiclePoint = load->m_nVehiclePoint;
    StoreFieldsInLoad(f, *load);
    const LoadPageFields after = FieldsOfLoad(*load);
    if (vehiclePoint != load->m_nVehiclePoint || before.m_dLength != after.m_dLength ||
        before.m_dWidth != after.m_dWidth || before.m_dOffsetX != after.m_dOffsetX ||
        before.m_dOffsetY != after.m_dOffsetY || before.m_nLoadPointIndex != after.m_nLoadPointIndex)
        changed_ = true;
    // True means there was a load to write to, not that a value differed; Changed() tells that.
    return true;
}

bool LoadEditor::PickColor()
{
    CLuggage* load = Current();
    if (!load || !load->PickColor()) return false;
    changed_ = true;
    return true;
}
