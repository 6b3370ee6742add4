#pragma once
// The road page of the continuous-turn sheet: the manager's road points as a
// list, edited in place (no copy, no undo: Cancel on the sheet keeps them),
// the road imports and exports, and the CAD unit settings.
#include "app/prop_sheet.h"
#include "model/road_page_logic.h"

class CFullRowListCtrl;
class CLocusManeger;

// Control ids of the page.
enum RoadPageControl : int {
    IDC_ROAD_LIST = 1018,
    IDC_ROAD_IMPORT_DXF = 1031,
    IDC_ROAD_IMPORT_CLIPBOARD = 1032,
    IDC_ROAD_EXPORT_DXF = 1036,
    IDC_ROAD_EXPORT_CLIPBOARD = 1037,
    IDC_ROAD_INSERT = 1049,
    IDC_ROAD_DELETE = 1051,
    IDC_ROAD_DXF_SCALE = 1052,
};

inline constexpr const char* kRoadPageCaption = "走行路の内容";

class CPgSetRoad : public CPropertyPage {
    Q_OBJECT
public:
    CPgSetRoad();
    ~CPgSetRoad() override;

    CFullRowListCtrl* m_listPoints = nullptr;  // list 1018, a child of the page once built
    CLocusManeger* m_pLocusManeger = nullptr;  // set before the sheet runs; not owned

    // The road points were changed in place since the page was built.
    bool RoadChanged() const { return logic_.Changed(); }

    // The handlers of the list and the buttons.
    void OnDblClkList();
    void OnInsertPoint();
    void OnDeletePoint();
    void OnImportDxf();
    void OnImportClipboard();
    void OnExportDxf();
    void OnExportClipboard();
    void OnDxfScaleSettings();

    // The rows from the road as it now is.
    void RefreshList();

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnKillActive() override;

private:
    void InitColumns();
    CRoadPageLogic logic_;
};
