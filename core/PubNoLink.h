#pragma once
#include <QString>

// The sale screen's fields that the shared sale-number link and the day numbers write.
// The sale screen provides it; the defaults do nothing.
class ISaleNumberView {
public:
    virtual ~ISaleNumberView() = default;
    virtual void setPubSalNo(const QString& text) { Q_UNUSED(text); }  // Ed_Pub_Sal_No
    virtual void setLabel63(const QString& text) { Q_UNUSED(text); }   // Label63
    virtual void clearMemo2() {}
    virtual void addMemo2(const QString& line) { Q_UNUSED(line); }     // Memo2
};

// One echo test of a host, bounded by timeoutMs.
class IEcho {
public:
    virtual ~IEcho() = default;
    virtual bool Ping(const QString& host, int timeoutMs) = 0;
};

// The real echo: an ICMP echo request on a datagram ICMP socket, else a raw ICMP socket, where
// the process may open one; otherwise a TCP connect to the database port of the host.
class Tping : public IEcho {
public:
    explicit Tping(int tcpPort = 3050) : m_tcpPort(tcpPort) {}
    bool Ping(const QString& host, int timeoutMs) override;
    // The last Ping used ICMP (false: the TCP connect stood in for it).
    bool usedIcmp() const { return m_usedIcmp; }

private:
    int m_tcpPort;
    bool m_usedIcmp = false;
};

namespace PubNoLink {

// How "LocNO" reaches the outer counter's database. User and password come from the station
// settings ([PubNo] User/Password, else the station's own [Database] login).
struct Settings {
    QString dbPath;       // the database path on the outer counter (parameter N93)
    QString user;
    QString password;
    int port = 3050;      // the outer counter's database server port
    int timeoutMs = 1000; // per echo attempt
    static Settings fromStation(const QString& dbPath);
};

// Up to three echo attempts, then the connect of "LocNO" to host:dbPath. true when connected.
bool Connect_PubNO(const QString& host, const Settings& s, ISaleNumberView* view, IEcho* echo = nullptr);
// Closes "LocNO" after the counter statements.
void Disconnect_PubNO();

// The station's IPv4 address: the first non-loopback IPv4 address of its interfaces. false and
// *message when none can be had; the station then goes on as a single station.
bool Get_BasIP(QString* address, QString* message);
// The counter code from an address: 11..17 after the third dot give "A".."G", anything else "B".
QString Counter_Code_From_IP(const QString& address);

}  // namespace PubNoLink
