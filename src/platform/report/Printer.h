#pragma once
// The program's current printer, as the print routines address it: one printer at a time,
// chosen by name among the installed ones, with a font (name, size, bold, italic,
// underline, strike-through, colour), a current position in twips from the printable
// area's top left corner, text output, pictures drawn at a point or stretched over a
// rectangle, orientation, paper, duplex, new page and end of document. What it prints goes
// to a device: the system's printer of that name, opened by the installed printer service
// (PrinterService.h), the built-in PDF printer (PdfPrinter.h), a recording device in the
// tests (RecordingPrinter.h).

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace report
{

class PrinterDevice;

// A font as the print routines name it; the device maps the name to an installed font.
struct PrinterFont {
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    bool operator==(const PrinterFont &) const = default;
};

// What a document is printed on: the printer's name and the page settings at its start.
struct PrinterSetup {
    QString deviceName;
    int orientation = 1; // 1 portrait, 2 landscape
    int paperSize = 9;   // 1 Letter, 9 A4
    int duplex = 1;      // 1 simplex, 2 horizontal, 3 vertical
};

// The printer error of the old runtime: no printer, an unknown name, a device that cannot
// be opened.
constexpr int printerErrorNumber = 482;

class Printer
{
public:
    Printer();
    ~Printer();
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

    // The current printer's name: the one chosen, else the system's default printer (empty
    // when none is installed).
    QString DeviceName() const;
    // Makes the installed printer of that name current; a document being printed is ended
    // first. An unknown name throws the printer error.
    void setDeviceName(const QString &name);

    // The font of the next text (kept across documents, as the printer keeps it).
    QString FontName = QStringLiteral("Arial");
    double FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    long ForeColor = 0; // the old runtime's colour value: red in the low byte, then green, blue
    PrinterFont font() const;
    void setFont(const PrinterFont &font);

    // Where the next text or picture goes, in twips.
    double CurrentX = 0;
    double CurrentY = 0;

    // Page settings, taken at the start of each document.
    int Orientation = 1;
    int PaperSize = 9;
    int Duplex = 1;

    // The page being printed, from 1 (0 while no document is open).
    int Page() const { return page_; }
    // The printable area of a page in twips, for the current settings.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // The width and height of a text in the current font, in twips.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text = QStringLiteral("X")) const;

    // Prints the text at the current position; the position then moves to the start of the
    // next line (X 0, Y one line lower). Opens the document at its first output.
    void Print(const QString &text);
    // Draws a picture with its top left corner at (x, y) in its own size, or stretched over
    // width × height when both are above 0. `source` names it in the recordings.
    void PaintPicture(const QImage &picture, double x, double y, double width = 0, double height = 0,
                      const QString &source = QString());
    // Fills a box of width × height twips with its top left corner at (x, y) in a colour (the
    // old runtime's colour value, black by default), as a line drawn with the "BF" option: a
    // shape every device draws sharp at its own resolution (a bar of a bar code).
    void Box(double x, double y, double width, double height, long colour = 0);
    // Ends the page; the next output goes on a new page (nothing happens before the first
    // output of a document).
    void NewPage();
    // Ends the document: the pages go to the printer.
    void EndDoc();
    // Drops the document being printed.
    void KillDoc();

private:
    friend void resetCurrentPrinter();
    PrinterDevice &device();
    PrinterSetup setup() const;

    QString deviceName_;
    std::unique_ptr<PrinterDevice> device_;
    int page_ = 0;
};

// The program's one current printer.
Printer &currentPrinter();

// The names of the installed printers (none without a printer service).
QStringList installedPrinters();

// Test hooks: the devices documents are printed on (an empty function puts the printer
// service's back), and the list of installed printers (nothing: the printer service's list).
// Each returns what it replaced.
using PrinterDeviceFactory = std::function<std::unique_ptr<PrinterDevice>(const PrinterSetup &setup)>;
PrinterDeviceFactory setPrinterDeviceFactory(PrinterDeviceFactory factory);
std::optional<QStringList> setInstalledPrinters(std::optional<QStringList> names);
// Drops a document left open and puts the current printer back as the program starts it.
void resetCurrentPrinter();

} // namespace report
