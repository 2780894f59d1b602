// Attaching the standard catalogues of the installation and the company (or one catalogue
// file), and letting them go.

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/MainWindowLink.h"
#include "core/MaintenanceServices.h"
#include "core/Messages.h"
#include "core/TaskMonitor.h"
#include "core/windows/ToolbarPictures.h"
#include "maintenance/MaintenanceTexts.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/CatalogueNames.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace
{

using maintenance::baseNameOf;
using maintenance::boxTitle;

// The folder part of a typed file ("" when only a file name was typed).
QString folderOf(const QString &text)
{
    // Without a backslash lastIndexOf gives -1, so left(0) returns "". Otherwise the closing
    // backslash is kept: "C:\DATI\ANNI.mdf" gives "C:\DATI\".
    const QString t = text.trimmed();
    return t.left(t.lastIndexOf(u'\\') + 1);
}

// Compares the two names as text only, after giving both backslashes, a closing one and capitals:
// "c:/dati" and "C:\DATI\" both become "C:\DATI\". The disk is not consulted, so one folder
// reached by two different paths counts as two.
bool sameFolder(const QString &a, const QString &b)
{
    auto norm = [](QString f) {
        f.replace(u'/', u'\\');
        if (!f.endsWith(u'\\'))
            f += u'\\';
        return f.toUpper();
    };
    return norm(a) == norm(b);
}

} // namespace

// With Text1 empty the whole standard set is attached in the order of its list; with a file typed,
// that catalogue alone. An exception is held in error and told at the end, once the mouse pointer
// is normal again.
void frmSistmz::AgganciaDBs()
{
    PendingError error;
    bool failed = false;
    try {
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        setRunTools(false);
        if (!closeOtherWindows({QStringLiteral("Sistemazioni")}))
            throw std::runtime_error("A window of the program could not be closed: nothing was attached.");
        const QString &company = GCompanyFolder().PathDitta;
        const QString &shared = GFolders().PathAltro;
        const QString text = Text1->text().trimmed();
        // A result of 0 from ConnettiDBs is success. The connection it opens lives in a local
        // pointer, so nothing here holds it once the lambda returns.
        auto attach = [](const db::StandardCatalogue &c, const QString &folder) {
            QString name = c.name;
            ConnectionPtr opened;
            return ConnettiDBs(name, folder + c.name, opened, c.optional ? 1 : 0) == 0;
        };
        if (text.isEmpty()) {
            const QList<db::StandardCatalogue> &set = db::standardCatalogues();
            bool stop = false;
            for (const db::StandardCatalogue &c : set) {
                const QString folder = c.shared ? shared : company;
                const bool ok = attach(c, folder);
                // DITTE, DIZIONARI, VARIE and ANNI are needed by all the others
                const bool needed = !c.optional && (c.shared || c.name == QLatin1String("ANNI"));
                // A needed catalogue that fails ends the loop and skips the closing message. Any
                // other failure is only remembered in failed, and the catalogues after it are
                // still tried.
                if (!ok && needed) {
                    stop = true;
                    break;
                }
                if (!ok)
                    failed = true;
                if (c.name == QLatin1String("DITTE")) {
                    AttesaRnd(5, 0);
                    QString ditte = QStringLiteral("DITTE");
                    // DITTE is locked as soon as it is attached, before the loop goes on to the
                    // next catalogue. A refusal stops the loop there; what was attached before it
                    // is not undone here.
                    if (BloccaDBs(ditte, shared, tool(QStringLiteral("Forza")).Checked() ? 1 : 0) != 0) {
                        ui::setMousePointerDefault();
                        ui::MsgBox(DizionMsg(136) + QStringLiteral("\n[DITTE]"), ui::vbInformation, boxTitle);
                        stop = true;
                        break;
                    }
                    QCoreApplication::processEvents();
                }
            }
            if (!stop) {
                // The company number is read from the end of its folder: "...\001\" gives "001\",
                // then "001", then 1. Text that is no number gives 0, which also passes the test
                // below.
                const int companyCode = company.right(4).remove(u'\\').toInt();
                if (GOptions().TTasks != 0 && companyCode <= 1) {
                    ui::setMousePointerDefault();
                    if (ui::MsgBox(DizionMsg(827) + QStringLiteral("\n[Tasks Monitor (AI)]"),
                                   ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbNo)
                        openTaskMonitorFor(mainWindowLink(), 1);
                }
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(43), ui::vbInformation, boxTitle);
            }
        } else {
            const QString base = baseNameOf(text);
            const QString folder = maintenance::inSharedFolder(base, true) ? shared : company;
            const QString typed = folderOf(text);
            // the catalogue attached is always the one of its standard folder: a file chosen
            // elsewhere is refused rather than silently replaced by another
            if (!typed.isEmpty() && !sameFolder(typed, folder)) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(87) + QStringLiteral("\n[") + folder + base + QStringLiteral(".mdf]"),
                           ui::vbInformation, boxTitle);
            } else {
                QString name = base;
                ConnectionPtr opened;
                // The box is emptied only on success, so a name that failed stays there to be
                // corrected.
                if (ConnettiDBs(name, folder + base, opened, 0) == 0)
                    Text1->clear();
            }
        }
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    MsgErrore0(error);
    // Separate from error: it tells that at least one catalogue of the set failed without stopping
    // the loop, and may therefore follow the closing message.
    if (failed)
        ui::MsgBox(DizionMsg(1076), ui::vbInformation, boxTitle);
}

// With Text1 empty StaccaDBs gets no name and no folder, only the flag that says whether the
// shared catalogues stay; with a file typed it gets that catalogue's base name and standard
// folder.
void frmSistmz::SganciaDBs()
{
    PendingError error;
    bool keepShared = false;
    try {
        if (ui::MsgBox(DizionMsg(35), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
            return;
        const QString text = Text1->text().trimmed();
        if (text.isEmpty())
            keepShared = ui::MsgBox(DizionMsg(827) + QStringLiteral("\n[Ditte.mdf, Dizionari.mdf]"),
                                    ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbNo;
        ui::setMousePointerHourglass();
        setRunTools(false);
        if (!closeOtherWindows({QStringLiteral("Sistemazioni")}))
            throw std::runtime_error("A window of the program could not be closed: nothing was detached.");
        if (text.isEmpty()) {
            if (StaccaDBs(QString(), QString(), keepShared ? 1 : 0) == 0) {
                ui::setMousePointerDefault();
                // If the shared catalogues stay attached the program can go on, so a message is
                // enough. If they went too, the program is switched off.
                if (keepShared)
                    ui::MsgBox(DizionMsg(43), ui::vbInformation, boxTitle);
                else
                    OFFSw(QStringLiteral("END"), Tag());
            }
        } else {
            const QString base = baseNameOf(text);
            const QString folder =
                maintenance::inSharedFolder(base) ? GFolders().PathAltro : GCompanyFolder().PathDitta;
            if (StaccaDBs(base, folder, 0) == 0)
                Text1->clear();
        }
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    MsgErrore0(error);
    // keepShared is true only after a No to the question about the shared catalogues. In the other
    // cases, a single file or an error included, the window is left; a No to the first question
    // has already returned.
    if (!keepShared)
        Uscita();
}
