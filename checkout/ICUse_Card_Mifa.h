#pragma once
// The MIFARE card window: the contact window's request and checks on a MIFARE reader. It waits
// for a card (retrying every 100 ms) until one passes the checks or the cashier cancels.
#include "checkout/ICCardWindow.h"

#include <QStringList>

#include <functional>

class TFICUse_Card_Mifa : public TICCardWindow {
    Q_OBJECT
public:
    explicit TFICUse_Card_Mifa(QWidget* parent = nullptr);
    ~TFICUse_Card_Mifa() override;
    // The program's command line (its first argument picks the reader); tests replace it.
    static inline std::function<QStringList()> Program_Arguments;

protected:
    bool readCard() override;
    bool mayWrite() override;
    int writeRecord(int record, const QString& text) override;
    void readFailed() override;
    bool emptyCardFails() const override { return true; }
    void releaseReader() override;
};

inline TFICUse_Card_Mifa* FICUse_Card_Mifa = nullptr;
