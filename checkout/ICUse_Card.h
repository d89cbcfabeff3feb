#pragma once
// The contact chip-card window "IC晶片卡作業": reads the card on the first reader the system
// lists, checks it and answers the request, or writes it (deduct, refund, top-up).
#include "checkout/ICCardWindow.h"
#include "platform/CardReaders.h"

class TFICUse_Card : public TICCardWindow {
    Q_OBJECT
public:
    explicit TFICUse_Card(QWidget* parent = nullptr);
    ~TFICUse_Card() override;

protected:
    bool readCard() override;
    bool mayWrite() override;
    int writeRecord(int record, const QString& text) override;
    void readFailed() override;
    void releaseReader() override;

private:
    IContactReader& reader() const { return *cardReaders().contact; }
    CardHandle m_handle = 0;
    bool m_connected = false;
};

inline TFICUse_Card* FICUse_Card = nullptr;
