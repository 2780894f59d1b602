#pragma once
// Printing the image of a window (the "Stampa" tool of the work windows): the window as it
// shows on screen, scaled to the page of the default printer. Tests replace the printer.

#include <QImage>
#include <QPrinterInfo>
#include <functional>

class QWidget;

// The default printer; none installed throws the runtime's printer error (482), which the
// caller's error box reports.
QPrinterInfo defaultPrinterOrError();

// Prints the window's image on the default printer; no printer installed throws the
// runtime's printer error (482), which the caller's error box reports.
void printWindowImage(QWidget *window);

// The "Stampa" tool of a window: asks message 118 and, on Yes, prints the window's image.
// Errors are thrown to the caller's error box, as printWindowImage's.
void askAndPrintWindowImage(QWidget *window);

// Replaces the printer (an empty function puts the default printer back); returns the
// function replaced.
using WindowImagePrinter = std::function<void(const QImage &image)>;
WindowImagePrinter setWindowImagePrinter(WindowImagePrinter printer);
