#include "core/PubNoLink.h"

#include "platform/ShutdownSignals.h"

#include "core/dm_POS.h"
#include "platform/StationSettings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

QHostAddress resolveIPv4(const QString& host)
{
    QHostAddress a(host.trimmed());
    if (!a.isNull())
        return a.protocol() == QAbstractSocket::IPv4Protocol ? a : QHostAddress();
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    for (const QHostAddress& r : info.addresses())
        if (r.protocol() == QAbstractSocket::IPv4Protocol)
            return r;
    return QHostAddress();
}

quint16 checksum(const unsigned char* data, size_t len)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (len & 1)
        sum += quint32(data[len - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

std::atomic<quint16> g_sequence{1};

// One ICMP echo; -1 when the process may open no ICMP socket, else 1 for a reply, 0 for none.
int icmpEcho(const QHostAddress& addr, int timeoutMs)
{
    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0)
        return -1;

    const quint16 id = quint16(::getpid() & 0xffff);
    const quint16 seq = g_sequence++;
    unsigned char packet[sizeof(icmphdr) + 32] = {};
    icmphdr hdr{};
    hdr.type = ICMP_ECHO;
    hdr.code = 0;
    hdr.un.echo.id = htons(id);
    hdr.un.echo.sequence = htons(seq);
    std::memcpy(packet, &hdr, sizeof hdr);
    for (size_t i = sizeof hdr; i < sizeof packet; ++i)
        packet[i] = static_cast<unsigned char>(i);
    const quint16 sum = checksum(packet, sizeof packet);
    packet[2] = static_cast<unsigned char>(sum >> 8);
    packet[3] = static_cast<unsigned char>(sum & 0xff);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(addr.toIPv4Address());
    int result = 0;
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) {
        QDeadlineTimer deadline(timeoutMs);
        // Other ICMP traffic can arrive on a raw socket: read until ours or the deadline.
        for (int reads = 0; reads < 256 && !deadline.hasExpired(); ++reads) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            unsigned char buf[1500];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n <= 0)
                break;
            size_t off = 0;
            if (raw) {
                off = size_t(buf[0] & 0x0f) * 4;
                if (from.sin_addr.s_addr != to.sin_addr.s_addr)
                    continue;
            }
            if (size_t(n) < off + sizeof(icmphdr))
                continue;
            icmphdr reply{};
            std::memcpy(&reply, buf + off, sizeof reply);
            // A datagram socket's id is the kernel's; a raw socket sees every echo.
            if (reply.type == ICMP_ECHOREPLY && ntohs(reply.un.echo.sequence) == seq
                && (!raw || ntohs(reply.un.echo.id) == id)) {
                result = 1;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

bool Tping::Ping(const QString& host, int timeoutMs)
{
    const QHostAddress addr = resolveIPv4(host);
    if (addr.isNull())
        return false;
    const int icmp = icmpEcho(addr, timeoutMs);
    m_usedIcmp = icmp >= 0;
    if (m_usedIcmp)
        return icmp == 1;
    QTcpSocket s;
    s.connectToHost(addr, quint16(m_tcpPort));
    const bool ok = s.waitForConnected(timeoutMs);
    s.abort();
    return ok;
}

namespace PubNoLink {

Settings Settings::fromStation(const QString& dbPath)
{
    Settings s;
    s.dbPath = dbPath;
    s.user = StationSettings::value("PubNo/User", StationSettings::value("Database/User", "SYSDBA"));
    s.password = StationSettings::value("PubNo/Password", StationSettings::value("Database/Password"));
    s.port = StationSettings::intValue("PubNo/Port", 3050);
    s.timeoutMs = StationSettings::intValue("PubNo/EchoTimeoutMs", 1000);
    return s;
}

bool Connect_PubNO(const QString& host, const Settings& s, ISaleNumberView* view, IEcho* echo)
{
    ISaleNumberView none;
    ISaleNumberView& v = view ? *view : none;
    v.clearMemo2();
    Tping real(s.port);
    IEcho& e = echo ? *echo : real;
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        try {
            answered = e.Ping(host, s.timeoutMs);
        } catch (...) {
            answered = false;  // an error inside an attempt counts as no reply
        }
    }
    if (!answered) {
        v.addMemo2(QStringLiteral("IP連線失敗"));
        return false;
    }
    Disconnect_PubNO();
    // The database client waits minutes for a port that does not answer; the sale screen may
    // only wait the bounded time of one attempt.
    {
        QTcpSocket probe;
        probe.connectToHost(host.trimmed(), quint16(s.port));
        if (!probe.waitForConnected(s.timeoutMs)) {
            v.setLabel63(QStringLiteral("連線失敗"));
            return false;
        }
        probe.abort();
    }
    QSqlDatabase db = QSqlDatabase::contains(TDM::LocNO) ? QSqlDatabase::database(TDM::LocNO, false)
                                                          : QSqlDatabase::addDatabase("QIBASE", TDM::LocNO);
    const QString server = s.port == 3050 ? host.trimmed() : QStringLiteral("%1/%2").arg(host.trimmed()).arg(s.port);
    db.setDatabaseName(server + ':' + s.dbPath);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    bool opened = false;
    {
        const ShutdownSignals::Blocked blocked;  // threads the client starts here stay out of signals
        opened = db.open();
    }
    if (opened) {
        v.setLabel63(QStringLiteral("連線OK"));
        return true;
    }
    v.setLabel63(QStringLiteral("連線失敗"));
    return false;
}

void Disconnect_PubNO()
{
    if (QSqlDatabase::contains(TDM::LocNO)) {
        QSqlDatabase db = QSqlDatabase::database(TDM::LocNO, false);
        db.close();
    }
}

bool Get_BasIP(QString* address, QString* message)
{
    address->clear();
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            *address = a.toString();
            return true;
        }
    }
    if (message)
        *message = QStringLiteral("沒有得到主机名!");
    return false;
}

QString Counter_Code_From_IP(const QString& address)
{
    const QStringList parts = address.split('.');
    const int n = parts.size() == 4 ? parts[3].toInt() : 0;
    if (n >= 11 && n <= 17)
        return QString(QChar('A' + (n - 11)));
    return QStringLiteral("B");
}

}  // namespace PubNoLink
