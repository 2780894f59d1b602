#pragma once
// One command exchanged with a cash register on a serial line: the command is sent, the
// answer awaited in passes of the host window's timer, the user asked from the third pass
// on whether to send it again, and the register's ready signal sent at the end.

#include <QString>

class QIODevice;
class QPlainTextEdit;
class QTimer;
namespace shell
{
class SerialLink;
}
namespace ui
{
class CommandBar;
class DataControl;
} // namespace ui

// The members of the window that hosts the exchange. The window opens and configures the
// port; its timer ends each wait (the routine makes it single-shot).
struct CashRegisterHost {
    shell::SerialLink *MSComm1 = nullptr;
    QTimer *Timer1 = nullptr;
    ui::DataControl *DatCasse = nullptr;    // the register's settings: TEMPATT, READYNOT
    QPlainTextEdit *TextMon = nullptr;      // the exchange monitor
    ui::CommandBar *ActiveBarPrc = nullptr; // its tool 2 switches the monitor log on
};

// Sends `command` and waits for the answer. `expected` is the answer's hexadecimal text
// (empty: any answer); on success `command` receives the data. Monitor mode: -1 no monitor,
// 0 monitor log only, other values also show the raw answer. With `printFile` the command is
// written to that file as one line instead (a print test) and nothing else happens.
// 0 when done or skipped by the user, -1 when cancelled or failed (reported).
short WaitRegCas(CashRegisterHost &host, const QString &expected, QString &command, short monitorMode,
                 QIODevice *printFile = nullptr);

// The hexadecimal code of each character, as the old runtime wrote it (upper case, no
// leading zero), joined.
QString hexCodes(const QString &data);
