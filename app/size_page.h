#pragma once
// The vehicle size page: one unit's dimensions, coupling, axle lines, colours,
// a live preview, stored vehicle types, the outline import and the load
// editor. It works on the unit's edit buffer (CCarSizeData); its decisions
// are in size_page_logic.h.
#include <QDialog>
#include <QTimer>
#include <functional>

#include "app/prop_sheet.h"
#include "app/size_page_logic.h"

class CCarPreviewStatic;
class CCarSizeData;
class QComboBox;

// A colour swatch that paints what its owner says and reports clicks.
class CColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit CColorSwatch(std::function<QColor()> colour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 20}; }
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::function<QColor()> colour_;
};

// "登録済み寸法データからの選択": the stored types offered for one unit.
class CCarTypeSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCarTypeSelectDlg(QWidget* parent = nullptr);
    int exec() override; // fills the list for m_nUnitIndex first

    QComboBox* m_comboTypes = nullptr; // control 1000
    int m_nUnitIndex = 0;
    int m_nSelection = -1;

    void accept() override; // OK: keeps the list's selection
};

class CPgSetCarSize : public CPropertyPage, public SizePageFields {
    Q_OBJECT
public:
    CPgSetCarSize();
    ~CPgSetCarSize() override;

    CCarSizeData* m_pSizeData = nullptr; // not owned
    CPropertySheet* m_pSheet = nullptr;  // taken when the page becomes active

    // A change this page made to the unit at once, which the sheet's Cancel
    // does not undo (the load button's commit, the load sheet, the loads an
    // import deleted).
    bool UnitChanged() const { return m_bUnitChanged; }

    // Buffer -> members -> controls; controls -> members (checked) -> buffer.
    void LoadFields();
    bool StoreFields();
    void ApplyEnableRules();

    // What the controls do (public so that tests can press them).
    void OnFieldChanged();
    void OnSelectType();
    void OnImport();
    void OnDiscard();
    void OnLoads();
    void OnLoadTimer();
    void OnScreenColor();
    void OnCadColor();

    CCarPreviewStatic* Preview() const { return m_wndPreview; }
    bool LoadTimerActive() const { return m_loadTimer.isActive(); }

    // Runs the load sheet on the buffer (tests replace it); by default the
    // sheet "積載物の設定" with its one load page, modal over this sheet.
    std::function<void(CCarSizeData&)> m_fnRunLoadSheet;

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenLoadSheet();
    void RedrawPreview();

    QWidget* m_wndScreenColor = nullptr;   // 1034
    QWidget* m_wndCadColor = nullptr;      // 1035
    QWidget* m_wndKingPinNote = nullptr;   // 1017
    CCarPreviewStatic* m_wndPreview = nullptr; // 1006
    QTimer m_loadTimer;                    // the load sheet, once the notice has gone
    bool m_bUnitChanged = false;
    bool m_bStoring = false;
};
