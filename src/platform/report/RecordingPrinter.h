#pragma once
// A recording device for the current printer: while it lives, every document the printer
// prints is recorded instead of going to a printer, output by output (page, position,
// font and text, or the picture and its area), with its new pages and its end. The print
// tests compare the recording with what the routine should have printed.

#include "platform/report/Printer.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace report
{

class RecordingPrinter
{
public:
    struct Output {
        int document = 1; // from 1, in the order the documents were started
        int page = 1;     // from 1 within the document
        double x = 0, y = 0;
        PrinterFont font;
        long colour = 0;
        QString text;
        bool isPicture = false;
        bool isBox = false; // a filled box (Printer::Box) in `colour`
        QRectF area;        // pictures and boxes: the area drawn over, in twips
    };

    // Installs the recording as the printer's device (and the printers that the list names
    // as installed); the destructor puts the previous device and list back.
    explicit RecordingPrinter(const QStringList &installed = {QStringLiteral("Recording Printer")});
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter &) = delete;
    RecordingPrinter &operator=(const RecordingPrinter &) = delete;

    QList<Output> outputs;
    QList<PrinterSetup> documents; // the setup each document started with
    int ended = 0;                 // documents ended (EndDoc)
    int aborted = 0;               // documents dropped (KillDoc)

    // The texts in output order (no picture, no box).
    QStringList texts() const;
    // One line per output: "page P x X y Y "font" size [bold] [italic] [underline] [strike]
    // [colour C] "text"", "page P picture "source" x y width height" or "page P box x y width
    // height", positions in twips with two decimals.
    QString toText() const;

private:
    PrinterDeviceFactory previous_;
    std::optional<QStringList> previousInstalled_;
};

} // namespace report
