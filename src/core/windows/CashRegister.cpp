/*
 * Holds a blocking command and answer dialogue on the host's serial line while window messages go
 * on running. WaitRegCas sends the command, waits in a local event loop for the host's timer, then
 * reads the line and compares what came as hexadecimal text made by hexCodes. The settings
 * recordset is read twice, for the wait time before the first send and for the ready signal after
 * the last pass, so its current row must stay the register's own in between.
 */
#include "core/windows/CashRegister.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/shell/SerialLink.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>

namespace
{

// The light grey background (RGB 192, 192, 192) that asks the monitor for hexadecimal
// display of control characters.
const QColor hexMonitorColour(0xC0, 0xC0, 0xC0);

QByteArray bytesOf(const QString &text)
{
    return text.toLatin1();
}

bool monitorSwitchOn(CashRegisterHost &host)
{
    return host.ActiveBarPrc && host.ActiveBarPrc->ToolCount() > 2 && host.ActiveBarPrc->Tools(2).Checked();
}

void logLine(CashRegisterHost &host, short monitorMode, const QString &mark, const QString &data)
{
    if (monitorMode != -1 && host.TextMon && monitorSwitchOn(host)) {
        // The cursor may stand anywhere in the monitor, and insertPlainText writes at the cursor,
        // so it goes to the end first.
        host.TextMon->moveCursor(QTextCursor::End);
        host.TextMon->insertPlainText(crlf + mark + data);
    }
}

// The ready signal of the settings: the text itself, or the one character "CHR(n)" names.
QString readySignal(const QVariant &value)
{
    // "chr( 6 )" gives the single character of code 6. Text in another form comes back untrimmed;
    // null or blank text gives an empty string, which WaitRegCas takes as no signal to send.
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    static const QRegularExpression chr(QStringLiteral("^\\s*CHR\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = chr.match(text);
    if (m.hasMatch())
        return QString(QChar(m.captured(1).toInt()));
    return text.trimmed().isEmpty() ? QString() : text;
}

QVariant setting(CashRegisterHost &host, const char *field)
{
    db::RecordsetPtr rs = host.DatCasse ? host.DatCasse->Recordset() : nullptr;
    if (!rs)
        throw ui::ControlError(errObjectNotSet,
                               QStringLiteral("Object variable or With block variable not set: DatCasse"));
    return rs->value(QLatin1String(field));
}

} // namespace

QString hexCodes(const QString &data)
{
    // Codes have no fixed width: "A" and a carriage return give "41D", so the result can be
    // compared but not split back into characters.
    QString out;
    for (QChar c : data)
        out += QString::number(c.unicode(), 16).toUpper();
    return out;
}

short WaitRegCas(CashRegisterHost &host, const QString &expected, QString &command, short monitorMode,
                 QIODevice *printFile)
{
    // The print test leaves before the checks on port and timer, so it works with a host whose
    // members are all null.
    if (printFile) {
        printFile->write(bytesOf(command) + "\r\n");
        return 0;
    }
    // The boundary's lambda holds step by reference, so the error text names the stage reached
    // when the exception came.
    QString step;
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. WaitRegCas() [ ") + step + QStringLiteral(" ]"); }, -1,
        [&] {
            if (!host.MSComm1 || !host.Timer1)
                throw ui::ControlError(errObjectNotSet,
                                       QStringLiteral("Object variable or With block variable not set"));
            // A null, non-numeric or non-positive TEMPATT gives a wait of 400 ms.
            const int wait = setting(host, "TEMPATT").toInt();
            host.Timer1->setInterval(wait > 0 ? wait : 400);
            host.Timer1->setSingleShot(true);

            auto send = [&] {
                host.MSComm1->write(bytesOf(command));
                step = QStringLiteral("Command send to the cash register");
                logLine(host, monitorMode, QStringLiteral(">"), command);
            };
            send();

            QString data;
            bool answered = false;
            // Passes 1 and 2 just wait on the command already sent. From pass 3 on the user is
            // asked first: Yes sends it again and waits once more, No leaves the loop, Cancel
            // returns at once without the ready signal.
            for (int pass = 1;; ++pass) {
                if (pass >= 3) {
                    const QString question = DizionMsg(231) + QStringLiteral("\r\n(") + data + u')';
                    ui::setMousePointerHourglass();
                    const int answer =
                        ui::MsgBox(question, ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2, zavroTitle);
                    if (answer == ui::vbCancel) {
                        ui::setMousePointerDefault();
                        return -1;
                    }
                    if (answer == ui::vbNo)
                        break;
                    send();
                }
                {
                    // Window messages run until the timer has ended the wait.
                    QEventLoop loop;
                    QObject::connect(host.Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
                    host.Timer1->start();
                    loop.exec();
                }
                step = QStringLiteral("Wait the answer (%1)").arg(pass);
                if (host.MSComm1->bytesAvailable() <= 0)
                    continue;
                data = QString::fromLatin1(host.MSComm1->readAll());
                step = QStringLiteral("Data of cash register: ") + data;
                QString shown = data;
                if (host.TextMon && host.TextMon->palette().color(QPalette::Base) == hexMonitorColour) {
                    shown.clear();
                    for (QChar c : data)
                        shown += c.unicode() < 32 ? hexCodes(QString(c)) : QString(c);
                }
                step = QStringLiteral("View the monitor (%1)").arg(pass);
                // setPlainText replaces the whole monitor text, so the log line has to be added
                // after it to survive.
                if (monitorMode != 0 && host.TextMon)
                    host.TextMon->setPlainText(shown);
                logLine(host, monitorMode, QStringLiteral("<"), shown);
                if (expected.isEmpty()) {
                    answered = true;
                    break;
                }
                // The answer is recognised by the codes of its last characters, or of its first.
                if (hexCodes(data.right(expected.size())) == expected ||
                    (data.size() > 1 && hexCodes(data.left(1)) == expected)) {
                    // With expected "6", an answer ending in character 6 matches by its last
                    // character. Character 6 followed by "OK" fails there, since "K" gives "4B",
                    // and matches by its first.
                    answered = true;
                    break;
                }
                step = QStringLiteral("Other loop (%1)").arg(pass);
            }
            // After No the caller's command stays as passed, but the ready signal is still sent
            // and the result is still 0.
            if (answered) {
                command = data;
                step = QStringLiteral("Signal to confirm the ready");
            }
            const QString ready = readySignal(setting(host, "READYNOT"));
            if (!ready.isEmpty()) {
                host.MSComm1->write(bytesOf(ready));
                QCoreApplication::processEvents();
                logLine(host, monitorMode, QStringLiteral(">"), ready);
            }
            MsgErrore(PendingError{}, QString());
            return 0;
        });
}
