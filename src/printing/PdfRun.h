#pragma once
// The PDF run of a print: the next document printed goes into a PDF file instead of onto
// paper. ElabPrvwXX starts the run (the built-in PDF printer becomes current, writing into
// folder\file.PDF), the caller prints as usual, and DownDriverPDF ends the run: it ends a
// document left open, tells the run's hook that the file is written, puts the previous
// printer back and, when asked, opens the PDF. ElabPrvwXX also turns page 1 of an existing
// PDF into a JPEG picture (format 2).

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// A PDF run, held by the caller from ElabPrvwXX to DownDriverPDF.
struct PdfRun {
    QString storedFile; // folder\file.PDF as the system keeps paths
    QString hostFile;
    // Called by DownDriverPDF once the file is written (the mail queue's row).
    std::function<void()> written;
};

// Starts a PDF run (format 0) of the next print into folder\fileName.PDF, on Letter paper when
// the installation's country is "US", or converts folder\fileName.PDF into the shared
// folder's TEMP\fileName.JPG (format 2). A driver that is not the built-in PDF printer starts
// no run (the print goes to that driver). An empty `printerName` comes back holding the
// printer that was current. -1 when the print may go on, 0 when it must not.
int ElabPrvwXX(const QString &driver, const QString &folder, const QString &fileName, std::unique_ptr<PdfRun> &run,
               int format, QString &printerName);

// Ends a PDF run; nothing without one. `printerToRestore` becomes current again; a caller
// whose Tag is "Stampa Etichette" gets its name in its LabelCheck; with `openFlag` non-zero
// and a caller the written PDF is opened.
void DownDriverPDF(std::unique_ptr<PdfRun> &run, const QString &printerToRestore, int openFlag, QWidget *caller);
