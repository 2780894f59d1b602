// The maintenance run of "Conferma": one catalogue file repaired and compacted, or every
// catalogue compressed after the reset, and the chosen repairs.

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/windows/ToolbarPictures.h"
#include "maintenance/MaintenanceTexts.h"
#include "maintenance/engine/AccountingRounding.h"
#include "maintenance/engine/CatalogueCompression.h"
#include "maintenance/engine/CompanyReset.h"
#include "maintenance/engine/DateFieldCheck.h"
#include "maintenance/engine/FamilyReset.h"
#include "maintenance/engine/OrderRepair.h"
#include "maintenance/engine/OrphanCleanup.h"
#include "maintenance/engine/ProvisionalArticles.h"
#include "maintenance/engine/StartingRows.h"
#include "maintenance/engine/StockLoadRepair.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>
#include <array>

namespace
{

using maintenance::boxTitle;

// Does nothing when there is no main window link or it has no progress bar. In a full run the
// steps are 1 before the compression, 2 after it and 3 once any starting rows are loaded; 0 marks
// the start and the end.
void setProgress(int value)
{
    MainWindowLink *link = mainWindowLink();
    if (QProgressBar *bar = link ? link->progressBar() : nullptr) {
        bar->setRange(0, 3);
        bar->setValue(value);
    }
}

} // namespace

// Takes one of three routes. A ticked repair skips reset and compression and runs only the
// repairs; otherwise a file in Text1 goes to singleFileRun; otherwise DITTE is locked, the reset
// runs if ticked, and the catalogues are compressed. The flag closing carries the outcome: once
// false, the steps that test it and the closing message are skipped.
void frmSistmz::Conferma()
{
    if (ui::MsgBox(DizionMsg(35), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
        return;
    const QString tag = Tag();
    const bool reset = Check1->isChecked();
    const bool familyMain = tag.isEmpty() || tag == QLatin1String("Sistemazioni");
    // The family's main program opens this window without a program mark and then asks
    // whether the shared catalogues and every program's data go with the reset; this program
    // always opens it with its own mark and clears its own set-up only.
    bool clearShared = true;
    bool allPrograms = false;
    // Both questions come before any work starts. Under a program's own mark clearShared keeps its
    // initial true, but no call receives it: AzzeraDB runs only for the family's main program, and
    // CaricDB is not reached after a marked reset.
    if (reset && familyMain) {
        clearShared = ui::MsgBox(DizionMsg(166), ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbYes;
        allPrograms = ui::MsgBox(DizionMsg(1074), ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbYes;
    }
    // A program takes part when its mark is the window's own, or when all programs were chosen.
    // For the family's main program without that choice no mark matches, so only the common steps
    // run.
    const auto runs = [&](const char *programTag) { return allPrograms || tag == QLatin1String(programTag); };
    bool resetDone = false;
    bool ended = false; // the closing message was shown
    setProgress(0);
    try {
        ui::setMousePointerHourglass();
        setRunTools(false);
        // no other window of this workstation holds records or locks during the run
        if (!closeOtherWindows({QStringLiteral("Sistemazioni")}))
            throw std::runtime_error("A window of the program could not be closed: the run did not start.");
        const short force = tool(QStringLiteral("Forza")).Checked() ? 1 : 0;
        const short identityMode = tool(QStringLiteral("Identity")).Checked() ? 2 : 0;
        // Check1, the reset, is not counted among the repairs. A ticked repair therefore also
        // means that no reset is done, even with Check1 ticked.
        const bool anyRepair = Check2->isChecked() || Check3->isChecked() || Check4->isChecked() ||
                               Check9->isChecked() || Check10->isChecked() || Check11->isChecked();
        const QString &company = GCompanyFolder().PathDitta;
        bool closing = true;
        if (!anyRepair && !Text1->text().trimmed().isEmpty()) {
            closing = singleFileRun(identityMode);
            resetDone = reset;
        } else {
            if (!anyRepair) {
                QString ditte = QStringLiteral("DITTE");
                // Any result but 0 means DITTE could not be locked: the run ends with the message,
                // before a catalogue is reset or compressed.
                if (BloccaDBs(ditte, GFolders().PathAltro, force) != 0) {
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(136), ui::vbInformation, boxTitle);
                    closing = false;
                }
                // With "Forza" ticked the program's long-lived connection to DITTE is let go and
                // opened again before the work goes on. If it does not open, closing turns false
                // and neither reset nor compression follows.
                if (closing && force != 0) {
                    QString file = GFolders().PathAltro + QStringLiteral("DITTE.mdf");
                    db::RecordsetPtr none;
                    GConnections().ConnDitte.reset();
                    if (ApriDBAdo(nullptr, nullptr, file, QString(), GConnections().ConnDitte, none) != 0)
                        closing = false;
                }
                // Kept apart from closing because a reset under a program's own mark succeeds
                // without compressing: compress turns false while closing stays true, and the
                // closing message still comes.
                bool compress = closing;
                if (closing && reset) {
                    // Changed before the reset calls, so that they and the loading of the starting
                    // rows already find the English settings.
                    if (GLocale().Iso == QLatin1String("US") && GLocale().Dizionario == QLatin1String("Default")) {
                        GLocale().Dizionario = QStringLiteral("English");
                        GLocale().LinguaCol = QStringLiteral("2");
                    }
                    // the reset of each program the window serves; this program's mark
                    // runs its own alone
                    bool failed = false;
                    // The |= operator does not short-circuit, so a failed reset does not keep the
                    // following ones from running; a single failure is enough to leave resetDone
                    // false.
                    if (familyMain)
                        failed |= !AzzeraDB(company, clearShared, 1);
                    if (runs("@/ZAVRO ERP")) {
                        failed |= !AzzeraDBxx(company, 1, 1, 1, QStringLiteral("PRODUZ"));
                        failed |= !AzzeraDBxx(company, 1, 1, 11, QStringLiteral("PRODUZ"));
                    }
                    if (runs("@/ZAVRO COMMESSE"))
                        failed |= !AzzeraDBxx(company, 1, 1, 2, QStringLiteral("COMMESSE"));
                    if (runs("@/ZAVRO XJ"))
                        failed |= !AzzeraDBXJ(company, 1, 1);
                    if (runs("@/ZAVRO KQ")) {
                        failed |= !AzzeraDBxx(company, 1, 1, 4, QStringLiteral("CONTRATTI"));
                        failed |= !AzzeraDBxx(company, 1, 1, 5, QStringLiteral("BOLLE"));
                    }
                    resetDone = !failed;
                    if (!resetDone) {
                        // the reset told its failure: the window stays usable
                        closing = false;
                        compress = false;
                    }
                    // Skipping the compression also skips CaricDB, which stands inside the same
                    // block: after a marked reset no starting rows are loaded from here.
                    if (!familyMain)
                        compress = false;
                }
                // The order is reset, compression, starting rows. Without a reset this block only
                // compresses.
                if (compress) {
                    setProgress(1);
                    ComprsDB(company, reset, force, identityMode);
                    // this program's CONTAB and CONTABPN were compressed with the others
                    // just now: its own step would compress them a second time
                    const std::array<std::pair<short, const char *>, 3> programs{
                        {{1, "@/ZAVRO ERP"}, {2, "@/ZAVRO COMMESSE"}, {4, "@/ZAVRO KQ"}}};
                    // Reached either under one program's mark without a reset, when only its own
                    // entry matches, or from the family's main program after a reset of all
                    // programs, when the three entries run.
                    for (const auto &[program, mark] : programs)
                        if (runs(mark))
                            ComprsDBxx(company, program, force, identityMode);
                    setProgress(2);
                    if (reset) {
                        // ADMIN and SERVICE come back with new passwords, told here once
                        QMap<QString, QString> passwords;
                        // The map is filled by the call; if it stays empty no box is shown. It is
                        // local to this block, so the passwords are not kept here after the
                        // message.
                        CaricDB(company, clearShared, force, &passwords);
                        if (!passwords.isEmpty()) {
                            QString told = DizionMsg(910) + u':';
                            for (auto it = passwords.cbegin(); it != passwords.cend(); ++it)
                                told += u'\n' + it.key() + QStringLiteral(": ") + it.value();
                            // The pointer is normal while the box waits for an answer and becomes
                            // the hourglass again because the run is not over.
                            ui::setMousePointerDefault();
                            ui::MsgBox(told, ui::vbInformation, boxTitle);
                            ui::setMousePointerHourglass();
                        }
                    }
                    setProgress(3);
                }
            }
            // Also reached after a single file or a full run, but on those routes no repair box
            // was ticked, so only the pending window events are handled.
            if (closing) {
                // the order and stock-load repairs: their boxes are switched off under this
                // program's mark
                if (Check2->isChecked())
                    VerifDat(company, RunMin, QDate::currentDate());
                // One call serves both boxes and is told which of them are ticked. A false result
                // skips the repairs after it as well as the closing message.
                if ((Check3->isChecked() || Check4->isChecked()) &&
                    !VerifCarichiMag(company, Check3->isChecked(), Check4->isChecked()))
                    closing = false;
                // This repair and the date check get the text of Text1, which may be empty; the
                // one between them takes no argument.
                if (closing && Check9->isChecked())
                    VerifOrfani(Text1->text().trimmed());
                if (closing && Check10->isChecked())
                    VerifManCont();
                if (closing && Check11->isChecked())
                    VerifCampoData(Text1->text().trimmed(), QDate::currentDate());
                QCoreApplication::processEvents();
            }
        }
        if (closing) {
            MainWindowLink *link = mainWindowLink();
            if (resetDone && link && link->frame()) {
                QString caption = link->frame()->windowTitle();
                // The title is kept up to its first run of five blanks: "Program     Company"
                // becomes "Program". A title without such a run is emptied.
                const qsizetype blanks = caption.indexOf(QStringLiteral("     "));
                link->frame()->setWindowTitle(blanks < 0 ? QString() : caption.left(blanks).trimmed());
                if (ui::Tool *sb2 = link->commandBar() ? link->commandBar()->findTool(QStringLiteral("zStatusBar"),
                                                                                      QStringLiteral("SB2"))
                                                       : nullptr)
                    sb2->setCaption(QString());
            }
            // Each link may be absent, and then users is null and usersOff false: a missing
            // command bar does not change the closing message.
            ui::Tool *users =
                link && link->commandBar()
                    ? link->commandBar()->findTool(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"))
                    : nullptr;
            const bool usersOff = users && !users->Enabled();
            ui::setMousePointerDefault();
            // Message 146 replaces the usual 43 after a reset, and also when the users' option is
            // found disabled.
            ui::MsgBox(DizionMsg(resetDone || usersOff ? 146 : 43), ui::vbInformation, boxTitle);
            // Set only after the message was shown, so an exception before this point leaves it
            // false and the window is not closed at the end.
            ended = true;
            if (resetDone)
                OFFSw(QString(), tag);
        }
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Conferma()"));
    }
    // the ending, after an error too
    ui::setMousePointerDefault();
    setProgress(0);
    if (!Text1->text().trimmed().isEmpty())
        setRunTools(true);
    // The window closes itself only when a reset was asked for, was done and reached its closing
    // message; after a refusal or an error it stays open.
    if (reset && resetDone && ended)
        Uscita();
}

// Repairs the file, asks, then compacts it. False means a wrong name, a failed step or a No to the
// question, and makes Conferma skip the closing message; a repair already made is not undone by
// that No.
bool frmSistmz::singleFileRun(short identityMode)
{
    // The name is put in capitals, in the box too, so that the exact comparisons with "MDF" and
    // "ARTICOLI" hold however it was typed.
    QString text = Text1->text().trimmed().toUpper();
    Text1->setText(text);
    if (!text.endsWith(QLatin1String("MDF"))) {
        ui::setMousePointerDefault();
        ui::MsgBox(DizionMsg(167), ui::vbInformation, boxTitle);
        return false;
    }
    // Drops the four characters of the extension, then the folder: "C:\DATI\ARTICOLI.MDF" gives
    // "C:\DATI\ARTICOLI", then "ARTICOLI".
    QString base = text.left(text.size() - 4);
    base = base.mid(base.lastIndexOf(u'\\') + 1);
    QString path = (maintenance::inSharedFolder(base) ? GFolders().PathAltro : GCompanyFolder().PathDitta) + base +
                   QStringLiteral(".mdf");
    // A colon in second place means a drive letter, and the path is used as typed. Any other
    // folder typed is dropped: "SUB\ARTICOLI.MDF" means the ARTICOLI.mdf of its standard folder.
    if (text.size() > 1 && text.at(1) == u':')
        path = text;
    if (SistemaDBs(base, path) != 0)
        return false;
    ui::setMousePointerDefault();
    if (ui::MsgBox(DizionMsg(168), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
        return false;
    ui::setMousePointerHourglass();
    QString connection;
    // The call works on a copy, so base is still the plain name for the ARTICOLI test that
    // follows.
    QString name = base;
    if (CompattaDBs(connection, name, path, identityMode) != 0)
        return false;
    if (base == QLatin1String("ARTICOLI"))
        return purgeProvisionalArticles();
    return true;
}

// Returns true on every path: a blank prefix, nothing to delete or a No does not spoil the
// compaction already done, and Conferma still shows its closing message. An exception from the
// deletion goes up to Conferma's own handler.
bool frmSistmz::purgeProvisionalArticles()
{
    const QString prefix = GOptions().AutoCda;
    const QString &company = GCompanyFolder().PathDitta;
    ui::setMousePointerDefault();
    if (prefix.trimmed().isEmpty()) {
        // a blank prefix would name every article
        ui::MsgBox(DizionMsg(87) + QStringLiteral("\n[AutoCda]"), ui::vbInformation, boxTitle);
        return true;
    }
    // Counted first so that the question can give the number, and so that no question is asked
    // when there is nothing to delete.
    const int count = provisionalArticleCount(company, prefix);
    if (count == 0)
        return true;
    // With 12 articles and the prefix "TMP" the last line of the question reads [12 TMP...].
    const QString question = DizionMsg(3) + QStringLiteral("\n\n[%1 %2...]").arg(count).arg(prefix);
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
        return true;
    // The "::" on the call below picks the free function of the engine; without it the name would
    // find this method, which takes no arguments. The pointer goes back to normal in Conferma.
    ui::setMousePointerHourglass();
    ::purgeProvisionalArticles(company, prefix);
    return true;
}
