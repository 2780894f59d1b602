/*
 * Selects the program's current printer by name, fills and positions printer lists, and loads the
 * preview driver names. DriverAnteprima has to fill the driver array before StampPredefAnt can
 * walk it against the installed printers. StampPredef and StampPredefAnt change the one shared
 * report::currentPrinter(), which StampPredefC only reads. Names are matched through
 * samePrinterName throughout, because lists hold them cut to 50 characters.
 */
#include "printing/PrinterChoice.h"

#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/VbError.h"

#include <QComboBox>
#include <QFile>
#include <QTextStream>

namespace
{

// The printer error shows message 217; any other error the box with the routine's section.
template <typename Body> void choosingPrinter(const QString &section, Body &&body)
{
    // Nothing is rethrown, so a caller learns of a failure only through the box shown here.
    // VbError is caught first because only it carries the number that singles out the printer
    // error.
    try {
        body();
    } catch (const vb::VbError &e) {
        if (e.number() != report::printerErrorNumber) {
            MsgErrore(PendingError::from(e), section);
            return;
        }
        ui::MsgBox(DizionMsg(217), ui::vbExclamation);
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section);
    }
}

} // namespace

// The cut comes before the trim, so a 60-character device name equals its own 50-character list
// entry, even when that entry ends in blanks.
bool samePrinterName(const QString &a, const QString &b)
{
    return a.left(50).trimmed().compare(b.left(50).trimmed(), Qt::CaseInsensitive) == 0;
}

void StampPredef(const QString &printerName, db::Recordset *layout)
{
    choosingPrinter(QStringLiteral("Sect. StampPredef()"), [&] {
        QString name = printerName;
        // The layout is consulted only when no name is passed, so callers with a name may hand
        // over a null layout. The returns in here leave the lambda alone.
        if (name.trimmed().isEmpty()) {
            if (!layout || !layout->hasCurrentRecord())
                return;
            const QVariant stored = layout->value(QStringLiteral("TIPOSTAMP1"));
            if (stored.isNull() || stored.toString().trimmed().isEmpty())
                return;
            name = stored.toString();
        }
        report::Printer &printer = report::currentPrinter();
        if (samePrinterName(printer.DeviceName(), name))
            return;
        for (const QString &installed : report::printersWithPdf())
            if (samePrinterName(installed, name)) {
                // The installed spelling is set, not the one asked for, which may be shortened or
                // differ in case.
                printer.setDeviceName(installed);
                return;
            }
        printer.setDeviceName(name); // not installed: the printer error
    });
}

void StampPredefC(int mode, QComboBox *list)
{
    choosingPrinter(QStringLiteral("Sect. StampPredefC()"), [&] {
        list->clear();
        if (mode == 2)
            list->addItem(DizionMsg(1075));
        const QStringList printers = report::printersWithPdf();
        for (const QString &name : printers)
            list->addItem(name.left(50));
        if (mode == 1) {
            const QString current = report::currentPrinter().DeviceName();
            for (int i = 0; i < list->count(); ++i)
                if (samePrinterName(list->itemText(i), current)) {
                    list->setCurrentIndex(i);
                    break;
                }
        }
    });
}

void StampDefinC(QComboBox *list, const QString &printerName)
{
    choosingPrinter(QStringLiteral("Sect. StampDefinC()"), [&] {
        if (list->count() == 0 || printerName.isEmpty())
            return;
        list->setEnabled(false);
        // -1 doubles as the "no selection" index handed to setCurrentIndex below.
        int found = -1;
        for (int i = 0; i < list->count() && found < 0; ++i)
            if (samePrinterName(list->itemText(i), printerName))
                found = i;
        list->setEnabled(true);
        list->setCurrentIndex(found);
        if (found < 0)
            ui::MsgBox(DizionMsg(217), ui::vbExclamation);
    });
}

short StampPredefAnt(const PreviewDrivers &drivers)
{
    short result = 0;
    choosingPrinter(QStringLiteral("Sect. StampPredefAnt()"), [&] {
        // The installed order decides, not the driver order: with drivers A, B and printers listed
        // as B, A, printer B is taken.
        for (const QString &installed : report::printersWithPdf())
            for (const QString &driver : drivers) {
                if (driver.trimmed().isEmpty() || !samePrinterName(installed, driver))
                    continue;
                // the built-in PDF printer is left to the PDF run
                if (!report::isPdfPrinter(installed))
                    report::currentPrinter().setDeviceName(installed);
                // Set only after setDeviceName has returned, so a printer error leaves the result
                // at 0.
                result = -1;
                return;
            }
        ui::MsgBox(DizionMsg(19), ui::vbExclamation);
    });
    return result;
}

void DriverAnteprima(PreviewDrivers &drivers)
{
    // The presets are made before the file is touched, so a file that cannot be opened leaves the
    // built-in PDF printer as the only name.
    drivers.fill(QString());
    drivers[0] = report::pdfPrinterName();
    atRoutineBoundary(QStringLiteral("Sect. DriverAnteprima()"), [&] {
        QFile file(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("DriverPreview.ini")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QTextStream in(&file);
        std::size_t n = 0;
        // Comment lines use no slot but blank lines do: "#x", "A", "", "B" gives A, an empty entry
        // and B. StampPredefAnt passes over the empty entries.
        while (n < drivers.size() && !in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(u'#'))
                continue;
            drivers[n++] = line.trimmed();
        }
    });
}
