#pragma once
// The vehicle size editor: a sheet with one CPgSetCarSize page per unit and
// a picture of the active unit's kind beside the pages.
#include <QWidget>
#include <array>
#include <vector>

#include "app/prop_sheet.h"
#include "model/vehicle_sheet_hook.h"

class CLocusManeger;

// The side picture: a plan drawing of one unit kind with its dimensions named.
class CSizeKindPicture : public QWidget {
    Q_OBJECT
public:
    explicit CSizeKindPicture(QWidget* parent = nullptr);
    void SetKind(int kind);
    int Kind() const { return kind_; }
    QSize sizeHint() const override { return {270, 336}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int kind_ = 0;
};

class CPSheetSetCarSize : public CPropertySheet {
    Q_OBJECT
public:
    CPSheetSetCarSize(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    // The picture of unit kind index (UnitKind); other values are ignored.
    // The picture follows at the sheet's next repaint.
    void SetPicture(int index);
    int Picture() const { return m_nPicture; }

    CSizeKindPicture* m_wndPicture = nullptr; // control 500
    int m_nPicture = 0;

protected:
    void OnInitSheet() override;
    void paintEvent(QPaintEvent* e) override;
};

// Runs the sheet modally over the buffers (pages in chain order), starting on
// startPage; as a wizard (Back / Next / Finish) or with OK / Cancel. The
// caller closes the buffers afterwards.
VehicleSheetOutcome RunCarSizeSheet(const std::string& caption, const std::vector<VehicleSizePageSpec>& pages,
                                    bool bWizard, int startPage = 0, QWidget* parent = nullptr);

// The application's side of the model's IVehicleSheetHook.
class CVehicleSizeSheetHook final : public IVehicleSheetHook {
public:
    VehicleSheetOutcome RunVehicleSizeSheet(const std::string& caption, const std::vector<VehicleSizePageSpec>& pages,
                                            bool bWizard) override
    {
        return RunCarSizeSheet(caption, pages, bWizard);
    }
};

// F4: the vehicle size wizard on the case, through the application's sheet
// unless a sheet hook is already in place (tests). True when the case changed.
bool RunEasySettings(CLocusManeger& m);
