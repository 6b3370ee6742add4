#pragma once
// The drawing view of a document: background fill, road picture, background
// drawing, paths picture and scale bar, under the zooming view's mapping.
#include <functional>

#include "app/command_ids.h"
#include "app/picture_cache.h"
#include "app/zoom_view.h"

class CVantrelDoc;
class QMenu;

inline constexpr const char* kViewToolTip = "右クリックでメニューが現れます";
inline constexpr const char* kZoomInPrompt = "拡大したい一点をクリックするか、その範囲をドラッグで指定して下さい";
inline constexpr const char* kZoomOutPrompt = "縮小原点をクリックしてください";

class CVantrelView : public CZoomView {
    Q_OBJECT
public:
    explicit CVantrelView(CVantrelDoc* doc, QWidget* parent = nullptr);
    ~CVantrelView() override;

    CVantrelDoc* GetDocument() const { return doc_; }

    void OnInitialUpdate();
    void OnUpdate();

    bool OnCommand(int id);
    void OnUpdateCommand(int id, CmdUI& ui) const;
    void OnZoomInTool();
    void OnZoomOutTool();
    void OnZoomFit();

    // The scale bar's anchor in client pixels from its corner offsets.
    platform::IPoint CalcScaleBarPosition(platform::IPoint p1, platform::IPoint p2) const;

    // Builds the context menu (set by the main frame) and where it shows.
    static void SetContextMenuFactory(std::function<QMenu*(QWidget*)> f);
    QPoint ContextMenuPoint(const QPoint& globalPos, bool fromKeyboard) const;

    // The background drawing's pixels at the current zoom (a big drawing is
    // not replayed on every repaint).
    PictureCache& BackgroundCache() { return backCache_; }

signals:
    void StatusText(const QString& text);
    void Painted();

protected:
    void OnDraw(QtCanvas& dc, QPainter& painter) override;
    void OnZoomToolDropped() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void DrawScaleBar(QtCanvas& dc);
    CVantrelDoc* doc_;
    PictureCache backCache_;
};
