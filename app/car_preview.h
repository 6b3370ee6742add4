#pragma once
// The preview of one vehicle unit (and its loads) from its edit buffer, used
// by the vehicle size page (turned 10 degrees) and the load page (upright).
#include <QWidget>

class CCarSizeData;

class CCarPreviewStatic : public QWidget {
    Q_OBJECT
public:
    explicit CCarPreviewStatic(QWidget* parent = nullptr);

    // Not owned; set before the control is first painted. Null draws nothing.
    CCarSizeData* m_pSizeData = nullptr;
    bool m_bTilted = true;

    // Invalidate with erasing and repaint at once.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* e) override;
};
