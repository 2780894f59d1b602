#pragma once
// A serial line as the cash-register exchange uses it: bytes written, and whatever the
// other end has sent so far read in one go. The host window opens and configures the port;
// QtSerialLink drives a QSerialPort, tests use a scripted link of their own.

#include <QByteArray>

class QSerialPort;

namespace shell
{

class SerialLink
{
public:
    virtual ~SerialLink() = default;
    virtual void write(const QByteArray &data) = 0;
    // Bytes received and not read yet.
    virtual qint64 bytesAvailable() = 0;
    virtual QByteArray readAll() = 0;
};

class QtSerialLink : public SerialLink
{
public:
    explicit QtSerialLink(QSerialPort *port) : port_(port) {}
    void write(const QByteArray &data) override;
    qint64 bytesAvailable() override;
    QByteArray readAll() override;

private:
    QSerialPort *port_;
};

} // namespace shell
