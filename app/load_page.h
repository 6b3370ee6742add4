#pragma once
// The load page: the loads of one vehicle unit, edited in place on the unit
// (size, reference points, offset, colour) with a preview of the unit and its
// loads. Its one sheet is "積載物の設定", opened by the vehicle size page.
#include <QWidget>

#include "app/load_page_logic.h"
#include "app/prop_sheet.h"

class CCarPreviewStatic;
class CCarSizeData;
class CLuggage;
class QListWidget;
class QPushButton;

// The swatch of the current load's screen colour; paints nothing without one.
class CLoadColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit CLoadColorSwatch(QWidget* parent = nullptr);
    const CLuggage* m_pLoad = nullptr; // not owned
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
};

class CPageAddLuggage : public CPropertyPage, public LoadPageFields {
    Q_OBJECT
public:
    CPageAddLuggage();

    // The vehicle size page's buffer; set before the sheet runs. Not owned.
    CCarSizeData* m_pSizeData = nullptr;
    // The load being edited; null when there is none. Not owned.
    CLuggage* m_pCurLuggage = nullptr;

    // Something on the unit changed (a load added, deleted or edited, a colour
    // chosen); it stays whatever the sheet's result.
    bool Changed() const { return editor_ && editor_->Changed(); }

    // What the controls do (public so that tests can press them).
    void RefreshList();
    void OnSelChange(int row);
    void OnFieldChanged();
    void OnAdd();
    void OnDelete();
    void OnColor();
    void LoadFields();
    bool StoreFields();

    CCarPreviewStatic* Preview() const { return m_wndPreview; }
    CLoadColorSwatch* Swatch() const { return m_wndColor; }
    QListWidget* List() const { return m_listLoads; }

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    // Without a current load the (disabled) fields mean nothing: not read.
    bool OnKillActive() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EnableFields(bool on);
    void RedrawPreview();

    std::unique_ptr<LoadEditor> editor_;
    CLoadColorSwatch* m_wndColor = nullptr;       // 1034
    QListWidget* m_listLoads = nullptr;           // 1076
    CCarPreviewStatic* m_wndPreview = nullptr;    // 1077
    QPushButton* m_btnDelete = nullptr;           // 1051
    bool m_bBusy = false;
};

// The sheet "積載物の設定" with its one load page on the buffer's unit, run
// modally over parent. True when the unit's loads changed (kept on Cancel too).
bool RunLoadSheet(CCarSizeData& data, QWidget* parent);
