#pragma once
// Printing the image of a window (the "Stampa" tool of the settings windows): the window as
// it shows on screen, scaled to the page of the default printer. Tests replace the printer.

#include <QImage>
#include <functional>

class QWidget;

// Prints the window's image on the default printer; no printer installed throws the
// runtime's printer error (482), which the caller's error box reports.
void printWindowImage(QWidget *window);

// Replaces the printer (an empty function puts the default printer back); returns the
// function replaced.
using WindowImagePrinter = std::function<void(const QImage &image)>;
WindowImagePrinter setWindowImagePrinter(WindowImagePrinter printer);
