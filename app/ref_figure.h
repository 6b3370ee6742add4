#pragma once
// The reference figure of the simple-turn page ("参考図"): a small window that
// shows the parts of one simple turn, drawn in code, with a close button. At
// most one is open; its owner (the page) destroys it with itself.
#include <QPointer>
#include <QWidget>

class QPainter;
class QPushButton;

// The figure's client size in pixels.
inline constexpr int kRefFigureWidth = 616;
inline constexpr int kRefFigureHeight = 439;
inline constexpr int kRefFigureCloseId = 32771;

// The figure: one simple turn (straight, clothoid run-in, arc, clothoid
// run-out, straight) with the angle of each part dimensioned from the centre.
void DrawRefFigure(QPainter& p, const QRect& area);

class CRefFigureWnd : public QWidget {
    Q_OBJECT
public:
    explicit CRefFigureWnd(QWidget* owner);
    ~CRefFigureWnd() override;

    QPushButton* CloseButton() const { return m_btnClose; }
    // The close button: the window goes and the main window repaints what it covered.
    void OnCloseButton();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPushButton* m_btnClose = nullptr;
};

// Opens the figure owned by owner unless one is open already (which is then
// neither moved nor raised).
void ShowRefFigureWnd(QWidget* owner);
// The open figure, or null.
CRefFigureWnd* RefFigureWnd();
