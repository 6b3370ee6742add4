/*
 * Moves the operation settings between the application, three plain field structs and the page
 * controls. FillOperationPages loads the structs, each Exchange passes them to and from the
 * controls through one CDataExchange, and ApplyOperationPages copies them back and writes the
 * store. The background colour stays out of both copies: GSetViewFields holds it and PickColor
 * changes only the edited one.
 */
#include "app/op_settings.h"

#include <cmath>

#include "platform/user_services.h"

void GSetDxfFields::Exchange(CDataExchange& dx)
{
    // A refused value never reaches the members.
    double tol = m_dDXFMinDelata;
    dx.Text(IDC_DXF_TOLERANCE, tol);
    // The Failed test keeps a value the Text call already refused from being failed a second time.
    if (dx.m_bSaveAndValidate && !dx.Failed() && !(std::isfinite(tol) && tol > 0)) dx.Fail(kToleranceMessage);
    if (dx.Failed()) return;
    m_dDXFMinDelata = tol;
    dx.Radio(IDC_CAD_UNIT, m_nCADUnit);
}

void GSetScaleFields::Exchange(CDataExchange& dx)
{
    dx.Index(IDC_SCALE_HOW2SHOW, m_nHow2Show);
    // The choice just read decides here, so with the bar switched off the insets and corner keep
    // their earlier values.
    if (dx.m_bSaveAndValidate && !ControlsEnabled(m_nHow2Show)) return;
    // Taken together once all of them passed: a refused inset is never kept.
    int x = m_nOffsetX, y = m_nOffsetY, pos = m_nPosition;
    dx.Text(IDC_SCALE_OFFSET_X, x);
    dx.MinMax(x, 0, kScaleOffsetMax);
    dx.Text(IDC_SCALE_OFFSET_Y, y);
    dx.MinMax(y, 0, kScaleOffsetMax);
    dx.Radio(IDC_SCALE_POSITION, pos);
    if (dx.Failed()) return;
    m_nOffsetX = x;
    m_nOffsetY = y;
    m_nPosition = pos;
}

void GSetViewFields::Exchange(CDataExchange& dx)
{
    dx.Check(IDC_SHOW_TOOLTIPS, m_bShowToolTips);
}

bool GSetViewFields::PickColor(const std::function<void(platform::Color)>& preview)
{
    const auto chosen = platform::Services().ChooseColor(m_clrEdit);
    if (!chosen) return false;
    m_clrEdit = *chosen;
    if (preview) preview(m_clrEdit);
    return true;
}

void FillOperationPages(const AppSettings& app, GSetDxfFields& dxf, GSetViewFields& view, GSetScaleFields& scale)
{
    dxf.m_dDXFMinDelata = app.m_dDXFMinDelata;
    // Only a stored scale of 1 selects metres; 1000 or another number selects millimetres, and OK
    // then stores 1000.
    dxf.m_nCADUnit = app.m_iCADFileScale == 1 ? 0 : 1;
    view.m_bShowToolTips = app.m_iShowViewToolTips;
    scale.m_nHow2Show = app.m_iScaleHow2Show;
    scale.m_nOffsetX = app.m_iScaleOffsetX;
    scale.m_nOffsetY = app.m_iScaleOffsetY;
    scale.m_nPosition = app.m_iScalePosition;
}

void ApplyOperationPages(AppSettings& app, const GSetDxfFields& dxf, const GSetViewFields& view,
                         const GSetScaleFields& scale, platform::ProfileStore& store)
{
    app.m_iCADFileScale = dxf.m_nCADUnit == 1 ? 1000 : 1;
    const double tol = dxf.m_dDXFMinDelata;
    app.m_dDXFMinDelata = (std::isfinite(tol) && tol > 0) ? tol : 1e-07;
    app.m_iShowViewToolTips = view.m_bShowToolTips ? 1 : 0;
    app.m_iScaleHow2Show = scale.m_nHow2Show;
    app.m_iScaleOffsetX = scale.m_nOffsetX;
    app.m_iScaleOffsetY = scale.m_nOffsetY;
    app.m_iScalePosition = scale.m_nPosition;
    app.WriteOperationSettings(store);
}
