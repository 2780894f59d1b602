#pragma once
// Reaching outside the program: web pages and documents open in the desktop's associated
// program, mail goes to the desktop's mail program or through the company's SMTP server,
// and the exit question closes the task monitor.

#include "platform/shell/MailTransport.h"

#include <QString>
#include <QUrl>

// Results of BrowserInternet, as the old shell gave them: above 32 means opened.
enum : int { ShellOpened = 33, ShellNoAssociation = 31 };

// Opens an http(s) address (a text beginning "www." counts as one) or an existing document
// file (a stored path) with the desktop's opener. A blank text shows message 45; anything
// else (another kind of address, a missing file, a program) is refused with message 9611.
// The opener's failure comes back as ShellNoAssociation without a message; 0 when nothing
// was opened for another reason.
int BrowserInternet(const QString &target);

// What BrowserInternet would open for a text: an http(s) address or a local document file;
// an invalid URL for anything it refuses.
QUrl openableTarget(const QString &target);

// Prepares a mail: with a recipient, a subject and a body it is sent (through the company's
// SMTP server when its mail settings name one, else handed to the desktop's mail program);
// with the subject or the body missing it is shown in the desktop's mail program to be
// completed. A blank recipient shows message 226.
void Email(const QString &recipient, const QString &subject, const QString &htmlBody);

// The company's mail settings: the file Mail.ini of the company's folder in the shared
// folder (section [Smtp]: Server, Port, Security, User, Sender). No file: no server.
shell::SmtpAccount companyMailAccount();

// Asks whether to leave the program (message 129, or the fixed text when the caller's `Tag`
// is "END"); on OK answers -1, else 0. The task monitor stays: the main window's unload
// closes it once every other window has closed, so that a window that refuses to close
// leaves the program running with its monitor.
short UscitaProgramma(const QString &callerTag);
