#pragma once
// The library's own About box.
#include <QDialog>
#include <QString>

class QLabel;

class CExtAboutDlg : public QDialog {
public:
    explicit CExtAboutDlg(QWidget* parent = nullptr);
    ~CExtAboutDlg() override;

    // "1.00 ": the library's version with two decimals and one blank.
    QString m_strVersion;

private:
    QLabel* version_ = nullptr; // shows m_strVersion
};
