#pragma once
// A print as a clerk hands it on from a workstation without a printer: the window's print
// tool, the print-choice dialog's option named by its caption and its "Stampa", then the print
// dialog as it opens, left at its defaults (the program's PDF device, the only one there is),
// and its "Stampa". The PDF the program writes and opens for the clerk is read back as text
// (pdftotext -layout), so that a test asserts the figures the clerk reads.
//
//     ui::TestPrompt prompt; // the boxes the print shows, if any
//     const PrintedPdf pdf = printToPdfDevice(w->ActiveBar22->Bands(0).Tools(QStringLiteral("Stampa")),
//                                             QStringLiteral("Stampa Documento"));
//     EXPECT_TRUE(pdf.text.contains(QStringLiteral("12.200,00"))) << pdf.text.toStdString();

#include "platform/db/HostPaths.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/shell/DesktopServices.h"
#include "platform/widgets/CommandBar.h"
#include "printing/frmSModST.h"
#include "printing/frmSqlXX.h"
#include "support/PdfPages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QUrl>
#include <functional>

struct PrintedPdf {
    QString file; // the host file the program opened for the clerk (empty: none)
    QString text; // its text, as pdftotext lays it out
};

// Records what the program opens on the desktop instead of opening it.
class PrintedPdfOpener : public shell::DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    bool composeMail(const QUrl &) override { return false; }
    QList<QUrl> opened;
};

// Clicks `printTool`; in the print-choice dialog chooses the enabled option `choose` picks (its
// text, or nothing when none is offered), fills what `conditions` types (the dates of a period,
// if any) and clicks "Stampa"; in the print dialog "Stampa", all else as the dialogs open. No
// printer is installed meanwhile. The prompt service in place answers the boxes, if any.
inline PrintedPdf printChosenToPdfDevice(ui::Tool &printTool, const std::function<QRadioButton *(frmSqlXX &)> &choose,
                                         const QString &option, const std::function<void(frmSqlXX &)> &conditions = {})
{
    PrintedPdfOpener opener;
    shell::DesktopServices *previousOpener = shell::setDesktopServices(&opener);
    const std::optional<QStringList> previousPrinters = report::setInstalledPrinters(QStringList{});
    bool offered = false;
    frmSqlXX::setModalRunner([&](frmSqlXX &d) {
        if (QRadioButton *o = choose(d); o && o->isEnabled() && !o->isHidden()) {
            o->click();
            offered = true;
        }
        if (offered && conditions)
            conditions(d);
        d.ActiveBar21_ToolClick(&d.tool(offered ? QStringLiteral("Stampa") : QStringLiteral("Uscita")));
    });
    frmSModST::setModalRunner([](frmSModST &d) { d.clickTool(QStringLiteral("Stampa")); });
    printTool.Click();
    QCoreApplication::processEvents();
    frmSqlXX::setModalRunner({});
    frmSModST::setModalRunner({});
    report::setInstalledPrinters(previousPrinters);
    shell::setDesktopServices(previousOpener);

    PrintedPdf printed;
    if (!offered) {
        ADD_FAILURE() << "the print-choice dialog offers no option " << option.toStdString();
        return printed;
    }
    for (const QUrl &url : opener.opened)
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".PDF"), Qt::CaseInsensitive))
            printed.file = url.toLocalFile();
    if (printed.file.isEmpty() || !QFileInfo::exists(printed.file)) {
        ADD_FAILURE() << "the print opened no PDF file for the clerk";
        return printed;
    }
    printed.text = pdfText(printed.file);
    return printed;
}

// The option captioned `option`.
inline PrintedPdf printToPdfDevice(ui::Tool &printTool, const QString &option,
                                   const std::function<void(frmSqlXX &)> &conditions = {})
{
    return printChosenToPdfDevice(
        printTool,
        [&](frmSqlXX &d) -> QRadioButton * {
            for (int i = 1; i <= 10; ++i)
                if (d.option(i)->text() == option && d.option(i)->isEnabled() && !d.option(i)->isHidden())
                    return d.option(i);
            return nullptr;
        },
        u'"' + option + u'"', conditions);
}

// The option numbered `number` (1 to 10), whatever its caption in the user's language.
inline PrintedPdf printToPdfDevice(ui::Tool &printTool, int number,
                                   const std::function<void(frmSqlXX &)> &conditions = {})
{
    return printChosenToPdfDevice(
        printTool, [&](frmSqlXX &d) { return d.option(number); }, QStringLiteral("number %1").arg(number), conditions);
}
