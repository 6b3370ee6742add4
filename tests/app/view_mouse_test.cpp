// The drawing view's mouse handling: zoom tools by click and drag, cancelling
// with the right button, fitting on a double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// Sends mouse events straight to the viewport of a shown view and checks the zoom, the active
// tool, the drag state and the scrolling. The fixture gives the view a drawing of 1000 x 1000 in a
// window of 400 x 400 at zoom 1. The profile store lives in a temporary directory and is installed
// before the document is created. The Mouse helper builds single events, and Click joins a press
// and a release at one point.
class ViewMouse : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
    std::unique_ptr<CVantrelDoc> doc;
    std::unique_ptr<CVantrelView> view;

    void SetUp() override
    {
        platform::SetProfile(&store);
        doc = std::make_unique<CVantrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument("Vantre1"));
        view = std::make_unique<CVantrelView>(doc.get());
        view->resize(400, 400);
        view->show();
        view->SetZoomExtents(1000, 1000); // larger than the window: scrolled
    }
    void TearDown() override
    {
        // The view was given a plain pointer to the document, so it goes first; the profile is
        // taken away once both are gone.
        view.reset();
        doc.reset();
        platform::SetProfile(nullptr);
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        QWidget* vp = view->viewport();
        // Qt reports the buttons still held after the event, so a released button is no longer
        // among them, while a press or a drag includes it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        // Delivered synchronously, so the view has handled the event when this returns and can be
        // checked at once.
        QApplication::sendEvent(vp, &e);
    }
    void Click(Qt::MouseButton b, QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, b, at);
        Mouse(QEvent::MouseButtonRelease, b, at);
    }
};

TEST_F(ViewMouse, ClickWithZoomInToolZoomsAboutThePoint)
{
    view->SetZoomTool(ZOOMTOOL_IN);
    const QPoint at(300, 300); // far enough from the edges to be centred
    // Taken before the click, because the zoom changes which logical point lies under the mouse.
    const platform::IPoint before = view->DeviceToLogical({at.x(), at.y()});
    Click(Qt::LeftButton, at);
    EXPECT_FLOAT_EQ(view->Zoom(), 1.25f);
    EXPECT_EQ(view->ZoomToolActive(), ZOOMTOOL_IN); // the tool stays
    // The clicked point comes to the window's centre.
    const platform::IPoint d = view->LogicalToDevice(before);
    const ZSize c = view->State().Client();
    EXPECT_NEAR(d.x, c.cx / 2, 2);
    EXPECT_NEAR(d.y, c.cy / 2, 2);
    // The scroll bar has to agree with the zoom state, or the next scroll would start from a wrong
    // position.
    EXPECT_EQ(view->horizontalScrollBar()->value(), view->State().Scroll().cx);
}

TEST_F(ViewMouse, DragZoomsToTheRectangle)
{
    view->SetZoomTool(ZOOMTOOL_IN);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50));
    EXPECT_TRUE(view->IsDragging());
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(150, 100));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(150, 100));
    EXPECT_FALSE(view->IsDragging());
    // The smaller of the two ratios wins so that the whole rectangle fits. With a client of 385 x
    // 385, 386 / 100 = 3.86 beats 386 / 50 = 7.72.
    const ZSize c = view->State().Client();
    // 100 x 50 logical units at zoom 1: the width decides.
    EXPECT_NEAR(view->Zoom(), std::min((c.cx + 1) / 100.0, (c.cy + 1) / 50.0), 1e-3);
}

TEST_F(ViewMouse, RightButtonCancelsADragOrDropsTheTool)
{
    view->SetZoomTool(ZOOMTOOL_IN);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50));
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(250, 250));
    // The rubber band runs along the dragged rectangle's sides, and only there.
    auto frameInk = [this] {
        const QImage img = view->viewport()->grab().toImage();
        // The middle of the dragged rectangle, away from the band, serves as the paper colour.
        const QRgb paper = img.pixel(150, 150);
        int onSides = 0, inside = 0;
        for (int t = 60; t <= 240; ++t) {
            // One pixel of play to either side, so the exact placement of the pen does not matter.
            // The range of t keeps 10 pixels away from the corners and gives 181 positions on each
            // side.
            for (int d = -1; d <= 1; ++d) {
                onSides += img.pixel(50 + d, t) != paper;
                onSides += img.pixel(250 + d, t) != paper;
                onSides += img.pixel(t, 50 + d) != paper;
                onSides += img.pixel(t, 250 + d) != paper;
            }
            inside += img.pixel(t, 150) != paper;
        }
        EXPECT_EQ(inside, 0);
        return onSides;
    };
    EXPECT_GT(frameInk(), 4 * 90); // dashed: at least half of each side
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(250, 250));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(frameInk(), 0); // cancelled: the band is gone
    EXPECT_EQ(view->ZoomToolActive(), ZOOMTOOL_IN);
    // The left button is still to be released after the cancel, and that late release must not
    // zoom.
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(250, 250));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.0f); // cancelled: no zoom
    // With no drag under way, the same button now drops the tool.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(250, 250));
    EXPECT_EQ(view->ZoomToolActive(), ZOOMTOOL_NONE);
}

TEST_F(ViewMouse, ZoomOutOnReleaseAndFitOnDoubleClick)
{
    view->SetZoomTool(ZOOMTOOL_OUT);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(200, 200));
    EXPECT_FLOAT_EQ(view->Zoom(), 1.0f); // not on the press
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 200));
    EXPECT_FLOAT_EQ(view->Zoom(), 0.8f);
    Click(Qt::LeftButton, QPoint(200, 200));
    // Each click divides by 1.25: 1 / 1.25 = 0.8, then 0.8 / 1.25 = 0.64.
    EXPECT_FLOAT_EQ(view->Zoom(), 0.64f);
    view->SetZoomTool(ZOOMTOOL_NONE);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(10, 10));
    // The square drawing fills the square window exactly, and the scroll bars go.
    const ZSize d = view->State().TotalDevice();
    const ZSize c = view->State().Client();
    // Without scroll bars the client takes up the whole viewport, so the size used for the fit
    // must not be the smaller one from before.
    EXPECT_EQ(c.cx, view->viewport()->width());
    EXPECT_EQ(d.cx, c.cx);
    EXPECT_EQ(d.cy, c.cy);
    EXPECT_EQ(view->State().ScrollMax().cx, 0);
    EXPECT_EQ(view->State().ScrollMax().cy, 0);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

TEST_F(ViewMouse, KeyboardContextMenuPoint)
{
    // The flag marks a call from the keyboard: the given point is ignored and a spot just inside
    // the viewport's corner is used, in screen coordinates. For the mouse the point comes back
    // unchanged.
    const QPoint p = view->ContextMenuPoint(QPoint(-1, -1), true);
    EXPECT_EQ(p, view->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(view->ContextMenuPoint(QPoint(300, 200), false), QPoint(300, 200));
}

} // namespace
