#pragma once
// The small modal dialog that edits one road point: X, Y and turning radius.
#include <QDialog>

#include "app/prop_sheet.h"

class QLineEdit;
class QPushButton;

// Control ids of the dialog.
enum TurnPointControl : int {
    IDC_TURN_X = 1019,
    IDC_TURN_Y = 1020,
    IDC_TURN_RADIUS = 1021,
};

inline constexpr const char* kTurnPointCaption = "旋回点の編集";

class CTurnPointDlg : public QDialog {
    Q_OBJECT
public:
    // parent: the window the dialog is shown over (may be null).
    explicit CTurnPointDlg(QWidget* parent = nullptr);
    ~CTurnPointDlg() override;

    double m_dX = 0.0;      // m
    double m_dRadius = 0.0; // m
    double m_dY = 0.0;      // m

    // Fills the edits from the members and runs the dialog: kIdOk or kIdCancel.
    int DoModal();
    // The members to (false) or from (true) the edits; false when a text is no number.
    bool UpdateData(bool bSaveAndValidate);
    void DoDataExchange(CDataExchange& dx);

    QLineEdit* Edit(int id) const;
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    // OK takes the edits over, or keeps the dialog open on a text that is no number.
    void accept() override;

private:
    WidgetControls controls_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
