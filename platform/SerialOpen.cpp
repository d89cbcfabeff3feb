/*
 * Opens a serial port under its COM number and sets the modem lines, closing first a port that is
 * already open.
 */
#include "platform/SerialOpen.h"

#include "platform/StationSettings.h"

#include <QSerialPort>

bool openStationPort(QSerialPort* port, int comNumber, bool dtrRtsOn, QString* error)
{
    if (!port)
        return false;
    if (port->isOpen())
        port->close();
    port->setPortName(StationSettings::comDevice(comNumber));
    // Set before the open, so the number is on the port even when opening fails.
    port->setProperty("comNumber", comNumber);
    if (!port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = port->errorString();
        return false;
    }
    // A device without modem lines refuses these; the data path works all the same.
    if (port->flowControl() != QSerialPort::HardwareControl) {
        // Under hardware flow control RTS belongs to the driver, so both lines are left alone.
        port->setDataTerminalReady(dtrRtsOn);
        port->setRequestToSend(dtrRtsOn);
    }
    // Drops the error a refused modem line leaves behind, so a later error check does not see it.
    port->clearError();
    return true;
}

void closeStationPort(QSerialPort* port)
{
    if (port && port->isOpen())
        port->close();
}
