#pragma once
// The vehicle combination page, first page of both turning-condition sheets:
// the units of the chain with their overall length and width, the standard
// combinations, trailers and dollies added or cut, the vehicle size editor on
// a double click, and the pole-angle watch. Every change acts at once on the
// chain (Cancel on the sheet keeps it); ChainChanged() says whether one did.
#include <QPixmap>
#include <functional>
#include <vector>

#include "app/prop_sheet.h"
#include "model/car_array_logic.h"
#include "model/vehicle_sheet_hook.h"

class CCenterBone;
class CFullRowListCtrl;

// Control ids of the page.
enum CarArrayControl : int {
    IDC_CAR_LIST = 1048,
    IDC_CAR_ADD_TRAILER = 1049,
    IDC_CAR_POLE_TRAILER = 1050,
    IDC_CAR_DELETE = 1051,
    IDC_CAR_WATCH_POLE = 1057,
    IDC_CAR_ADD_DOLLY = 1079,
    IDC_CAR_SINGLE = 1080,
    IDC_CAR_SEMI_TRAILER = 1081,
    IDC_CAR_FULL_TRAILER = 1082,
    IDC_CAR_DOUBLES = 1083,
};

inline constexpr const char* kCarArrayPageCaption = "車両の設定";

// The seven image buttons in their order: id, the text they stand for, and
// the size of their picture.
struct CarButtonImage {
    int id;
    const char* text;
    int width;
    int height;
};
const std::vector<CarButtonImage>& CarButtonImages();
// The picture of one image button (a side view with its caption), drawn anew.
QPixmap DrawCarButtonImage(int id);

class CPgSetCarAry : public CPropertyPage {
    Q_OBJECT
public:
    CPgSetCarAry();
    ~CPgSetCarAry() override;

    CCenterBone* m_pCar = nullptr;           // head of the chain; set before the sheet runs, not owned
    CFullRowListCtrl* m_listCars = nullptr;  // list 1048, a child of the page once built
    int m_bWatchPoleAngle = 0;               // check box 1057

    // The chain was changed in place since the page was built.
    bool ChainChanged() const { return logic_.Changed(); }

    // Runs the vehicle size editor over the units' buffers, starting on the
    // page of startPage. Empty: the application's sheet.
    std::function<VehicleSheetOutcome(const std::vector<VehicleSizePageSpec>& pages, int startPage)> m_runSizeSheet;

    // Handlers.
    void OnPattern(CarChainPattern pattern);
    void OnAddTrailer();
    void OnAddDolly();
    void OnDelete();
    void OnDblClkList();

    // The rows from the chain as it now is, and the pole check box's state.
    void RefreshList();

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void InitColumns();
    CCarArrayLogic logic_;
};
