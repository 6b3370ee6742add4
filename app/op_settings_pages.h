#pragma once
// The operation settings sheet "動作設定" on Qt: its three pages bind the
// plain field tables of op_settings.h to their controls.
#include <QFrame>
#include <functional>

#include "app/op_settings.h"
#include "app/prop_sheet.h"

class CVantrelApp;

// "DXF入出力" (dialog 173).
class CGSetPageDXF : public CPropertyPage {
public:
    CGSetPageDXF();
    GSetDxfFields f;

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override { f.Exchange(dx); }
};

// The colour swatch: a framed static filled with the colour being edited.
class CBackColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit CBackColorSwatch(const platform::Color* color, QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    const platform::Color* color_;
};

// "画面表示" (dialog 175).
class CGSetPageView : public CPropertyPage {
public:
    explicit CGSetPageView(platform::Color start);
    GSetViewFields f;
    // Where a picked colour goes at once (the application's views).
    void SetPreview(std::function<void(platform::Color)> preview) { preview_ = std::move(preview); }
    void OnClickColor();
    CBackColorSwatch* Swatch() const { return swatch_; }

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override { f.Exchange(dx); }
    void OnOK() override { f.OnOK(); }

private:
    std::function<void(platform::Color)> preview_;
    CBackColorSwatch* swatch_ = nullptr;
};

// "スケール表示" (dialog 174).
class CGSetPageScale : public CPropertyPage {
public:
    CGSetPageScale();
    GSetScaleFields f;
    void OnSelChangeHow2Show();

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override { f.Exchange(dx); }
    bool OnInitDialog() override;

private:
    void EnableScaleControls(bool enable);
};

// One run of the sheet for the application: the pages filled from its
// settings, the colour previewed on its views; Finish takes the result over.
class COperationSettings {
public:
    explicit COperationSettings(CVantrelApp& app);
    ~COperationSettings();
    CPropertySheet& Sheet() { return sheet_; }
    // kIdOk: the settings taken over, written and applied; in any case the
    // background colour kept or put back, and the views redrawn.
    void Finish(int result);

    CGSetPageDXF dxf;
    CGSetPageView view;
    CGSetPageScale scale;

private:
    CVantrelApp& app_;
    CPropertySheet sheet_;
};
