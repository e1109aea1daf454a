/*
 * Keeps every SerialPort in one process-wide linked list from construction to destruction, and
 * sends each per-port call to the port's operations object. A new port starts with the base
 * SerialDevice, which answers "not supported" to everything. OpenPortDevice puts an opened
 * TermiosDevice in its place only once the line settings were accepted, and AttachPort puts in the
 * caller's device. ClosePort and the exit handler close the device and put the base object back,
 * so any later close or call on that port does nothing.
 */
#include "survey/link/serialport.h"

#include "survey/link/linkclock.h"
#include "survey/link/termiosdevice.h"

#include <cstdlib>

namespace {

SerialPort *g_openPorts = nullptr;
bool g_exitHandlerRegistered = false;

// At program exit (the dialog's Close ends the program in the middle of a
// download) every port still open is released, so the lines drop and the
// device is free for the next program.
void closeOpenPortsAtExit() {
    for (SerialPort *port = g_openPorts; port; port = port->next) {
        port->operations->close(*port);
        // With the base object back, a port that is still destroyed after this does not close its
        // device a second time.
        port->operations = std::make_unique<SerialDevice>();
    }
}

void link(SerialPort *port) {
    // Registered on the first port's construction only, so the handler runs once at exit however
    // many ports were made.
    if (!g_exitHandlerRegistered) {
        std::atexit(closeOpenPortsAtExit);
        g_exitHandlerRegistered = true;
    }
    // New ports go at the head. Order does not matter, since the list is only walked to close
    // ports or count them.
    port->next = g_openPorts;
    g_openPorts = port;
}

void unlink(SerialPort *port) {
    // Walking the addresses of the links removes the head and inner nodes alike. A port not in the
    // list is left alone.
    for (SerialPort **link = &g_openPorts; *link; link = &(*link)->next) {
        if (*link == port) {
            *link = port->next;
            return;
        }
    }
}

} // namespace

int SerialDevice::readChar(SerialPort &) {
    return kSerialNotSupported;
}
int SerialDevice::readBuffer(SerialPort &, uint8_t *, int) {
    return kSerialNotSupported;
}
int SerialDevice::writeBuffer(SerialPort &, const uint8_t *, int) {
    return kSerialNotSupported;
}
int SerialDevice::receivedCount(SerialPort &) {
    return kSerialNotSupported;
}
int SerialDevice::clearTransmitQueue(SerialPort &) {
    return kSerialNotSupported;
}
int SerialDevice::setPortParameters(SerialPort &, long, char, int, int) {
    return kSerialNotSupported;
}
int SerialDevice::waitForInput(SerialPort &, int64_t, int) {
    return kSerialNotSupported;
}
void SerialDevice::close(SerialPort &) {}

SerialPort::SerialPort() : operations(std::make_unique<SerialDevice>()) {
    link(this);
}

SerialPort::~SerialPort() {
    // The device is closed before the port leaves the list, and closing the base object does
    // nothing.
    operations->close(*this);
    unlink(this);
}

std::unique_ptr<SerialPort> OpenPortDevice(const QString &device, long baudRate, char parity,
                                           int dataBits, int stopBits) {
    auto port = std::make_unique<SerialPort>();
    port->device = device;
    auto opened = TermiosDevice::open(*port);
    // A failed open has already set status and systemError. The port keeps the base object, so
    // every later call returns -24.
    if (!opened)
        return port;
    const int result = opened->setPortParameters(*port, baudRate, parity, dataBits, stopBits);
    // A bad baud rate (230400 gives -25) returns without setting status, hence the copy here.
    // `opened` is closed and then freed on return; its close marks the descriptor as closed, so
    // the destructor does not close it again.
    if (result < 0) {
        // The port stays unusable, but it is released at once.
        port->status = result;
        opened->close(*port);
        return port;
    }
    port->operations = std::move(opened);
    return port;
}

std::unique_ptr<SerialPort> AttachPort(std::unique_ptr<SerialDevice> device) {
    auto port = std::make_unique<SerialPort>();
    port->operations = std::move(device);
    return port;
}

int ClosePort(std::unique_ptr<SerialPort> port) {
    // A null port counts as closed and gives 0.
    if (!port)
        return kSerialOk;
    port->operations->close(*port);
    // Freeing the port afterwards runs the destructor, whose close now reaches the base object and
    // does nothing.
    port->operations = std::make_unique<SerialDevice>();
    return kSerialOk;
}

int ReadChar(SerialPort &port) {
    return port.operations->readChar(port);
}

int WriteChar(SerialPort &port, uint8_t byte) {
    // A single byte goes through WriteBuffer, so a full queue gives -9 here too.
    return WriteBuffer(port, &byte, 1);
}

int ReadBuffer(SerialPort &port, uint8_t *buffer, int count) {
    return port.operations->readBuffer(port, buffer, count);
}

int WriteBuffer(SerialPort &port, const uint8_t *buffer, int count) {
    return port.operations->writeBuffer(port, buffer, count);
}

int ReceivedCount(SerialPort &port) {
    return port.operations->receivedCount(port);
}

int ClearTransmitQueue(SerialPort &port) {
    return port.operations->clearTransmitQueue(port);
}

int SetPortParameters(SerialPort &port, long baudRate, char parity, int dataBits, int stopBits) {
    return port.operations->setPortParameters(port, baudRate, parity, dataBits, stopBits);
}

int OpenPortCount() {
    int count = 0;
    for (SerialPort *port = g_openPorts; port; port = port->next)
        ++count;
    return count;
}
