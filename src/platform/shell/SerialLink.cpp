/*
 * Passes each call straight to the borrowed serial port; a write is also flushed at once.
 */
#include "platform/shell/SerialLink.h"

#include <QSerialPort>

namespace shell
{

void QtSerialLink::write(const QByteArray &data)
{
    port_->write(data);
    port_->flush();
}

qint64 QtSerialLink::bytesAvailable()
{
    return port_->bytesAvailable();
}

QByteArray QtSerialLink::readAll()
{
    return port_->readAll();
}

} // namespace shell
