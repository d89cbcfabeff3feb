#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class UpdateDownload;

// The progress window "正在儲存" of the update download: its timer runs the transfer, "取消"
// aborts it, "Close" closes it once it has ended. It shows the progress, the speed and the time
// left, never the address.
class TFUpdateProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFUpdateProgress(UpdateDownload& download, QWidget* parent = nullptr);

    QLabel* Lab_File = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* Lab_Speed = nullptr;
    QLabel* Lab_Left = nullptr;
    QLabel* Lab_Done = nullptr;  // "已完成", or why the download ended
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Close = nullptr;
    QTimer* Timer = nullptr;

    void tick();
    void cancelClick();
    bool finished() const;

private:
    void showEnd();
    UpdateDownload& m_dl;
};
