#pragma once
// The settings of the application object that the model reads. The application
// fills them from its profile settings; tests set them directly.
#include <string>

class CDovUziruzFormat;
class IVehicleSheetHook; // model/vehicle_sheet_hook.h
class IConditionSheetHook; // model/condition_sheet_hook.h

// The extension library's services as the model sees them (the application's
// bridge implements it; absent when the library is not loaded).
class IExtensionHook {
public:
    virtual ~IExtensionHook() = default;
    // Asks for a vehicle-outline DXF file name; empty when the user cancelled.
    virtual std::string GetVehicleDxfFileName() = 0;
};

struct AppContext {
    int m_iCADFileScale = 1;        // drawing units per metre: 1 or 1000
    double m_dDXFMinDelata = 1e-07; // road-import joining tolerance, metres (always above 0)
    int m_iTraceWeight = 127;       // tracing-paper alpha, 0 (invisible) to 255 (opaque)
    int m_nLastCondPage = 0;        // page on which a condition sheet opens
    CDovUziruzFormat* m_pLayerFormat = nullptr; // the layer-format list, when created
    IExtensionHook* m_pExtension = nullptr;
    IVehicleSheetHook* m_pVehicleSheet = nullptr; // the vehicle size editor, when there is a window
    IConditionSheetHook* m_pConditionSheets = nullptr; // the turning-condition sheets, when there is a window
};

AppContext& App();
