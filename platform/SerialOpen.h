#pragma once
#include <QString>

class QSerialPort;

// Opens a station serial port on COM n (the device from StationSettings::comDevice). The
// port's own settings (baud rate, data bits, flow control ...) are applied by Qt on open.
// Modem lines: DTR/RTS are set as asked when the device supports them; a device that has no
// modem lines (a pseudo-terminal, some USB adapters) is still open and usable, so failing to
// set them is not an open failure. Returns false with *error when the device cannot be opened.
bool openStationPort(QSerialPort* port, int comNumber, bool dtrRtsOn, QString* error = nullptr);
// Closes the port when open; never fails.
void closeStationPort(QSerialPort* port);
