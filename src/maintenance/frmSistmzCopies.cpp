// The backup of the catalogues into their backup files, and their restore from them.

#include "core/CatalogueBackups.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/TaskMonitor.h"
#include "core/windows/ToolbarPictures.h"
#include "maintenance/MaintenanceTexts.h"
#include "maintenance/engine/CatalogueCopies.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/CatalogueNames.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace
{

using maintenance::boxTitle;

// The pause the delay box asks for after each catalogue, letting window messages run.
void pauseFor(const QString &delay)
{
    const QTime t = QTime::fromString(delay.trimmed(), QStringLiteral("hh:mm:ss"));
    const int ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    if (ms <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Opens a long-lived connection again on a shared catalogue after its restore.
void reopen(ConnectionPtr &connection, const QString &file)
{
    QString path = GFolders().PathAltro + file;
    db::RecordsetPtr none;
    connection.reset();
    if (ApriDBAdo(nullptr, nullptr, path, QString(), connection, none) != 0)
        throw std::runtime_error(("The catalogue " + file + " could not be opened again.").toStdString());
}

} // namespace

void frmSistmz::CopieSicDBs(short mode)
{
    const bool backup = mode == 1;
    QString current;
    PendingError error;
    // a restore that began to replace catalogues: whatever its outcome, the program's
    // connections to them are gone, and one that failed may have left them otherwise
    bool replacing = false;
    try {
        const QString text = Text1->text().trimmed();
        QString base = text.mid(text.lastIndexOf(u'\\') + 1).toUpper();
        if (base.endsWith(QLatin1String(".MDF")))
            base.chop(4);
        const QString &company = GCompanyFolder().PathDitta;
        if (!backup) {
            const QStringList checked =
                catalogueCopySet(company, base.isEmpty() ? QStringLiteral("ANNI") : base, false);
            if (checked.isEmpty() || !catalogueBackupExists(checked.first())) {
                ui::MsgBox(DizionMsg(145), ui::vbInformation, boxTitle);
                return;
            }
        }
        const QString question = backup ? DizionMsg(580) + QStringLiteral("\n\n[") + GFolders().PathZavro +
                                              QStringLiteral("CONDIVISA\\TEMP\\...]")
                                        : DizionMsg(144);
        if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
            return;
        bool withShared = backup;
        if (backup) {
            // the server's own databases: none of the engines keeps one the program could back
            // up, so the answer leaves the set as it is (every catalogue of the installation)
            if (base.isEmpty() && !Check3->isChecked())
                ui::MsgBox(DizionMsg(827) + QStringLiteral("\n[Master ...]"), ui::vbYesNo | ui::vbQuestion, boxTitle);
        } else {
            if (ui::MsgBox(DizionMsg(35), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
                return;
            if (base.isEmpty())
                withShared = ui::MsgBox(DizionMsg(827) + QStringLiteral("\n[Ditte.mdf, Dizionari.mdf, DocTransf.mdf, "
                                                                        "Varie.mdf]"),
                                        ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbYes;
        }
        ui::setMousePointerHourglass();
        setRunTools(false);
        if (!closeOtherWindows({QStringLiteral("Copie Sicurezza"), QStringLiteral("Sistemazioni")}))
            throw std::runtime_error("A window of the program could not be closed: nothing was copied.");
        // no file named: every catalogue of the installation. A restore of one file leaves the
        // shared catalogues alone: only a restore of everything brings them back, on the
        // scope question's Yes
        QStringList set = base.isEmpty() ? installationCopySet(withShared) : catalogueCopySet(company, base, false);
        if (!backup && !base.isEmpty())
            set.removeIf([](const QString &c) { return db::sharedCatalogueNames().contains(c); });
        LabelSez->setVisible(true);
        const auto reached = [&](const QString &catalogue) {
            current = catalogue;
            LabelSez->setText(QStringLiteral("[") + catalogue + QStringLiteral(".mdf ...]"));
            QCoreApplication::processEvents();
        };
        const auto reopenShared = [&set] {
            if (set.contains(QStringLiteral("DIZIONARI")))
                reopen(GConnections().ConnDizion, QStringLiteral("DIZIONARI.mdf"));
            if (set.contains(QStringLiteral("DITTE")))
                reopen(GConnections().ConnDitte, QStringLiteral("DITTE.mdf"));
        };
        if (base.isEmpty()) {
            // every catalogue, as one set: one copy of one moment, restored all or none with the
            // other workstations kept out
            if (backup) {
                backupProgramCatalogueSet(set, reached);
            } else {
                try {
                    restoreProgramCatalogueSet(set, replacing, reached);
                } catch (...) {
                    if (replacing) {
                        try {
                            reopenShared();
                        } catch (const std::exception &) {
                            // the program is switched off below: the error at hand is the one told
                        }
                    }
                    throw;
                }
                reopenShared();
            }
        } else {
            for (const QString &catalogue : set) {
                reached(catalogue);
                if (backup) {
                    // written beside the previous file, which it replaces only once it is whole
                    backupProgramCatalogue(catalogue);
                } else {
                    // one catalogue is replaced whole or not at all
                    restoreProgramCatalogue(catalogue);
                    reopenShared();
                }
                pauseFor(MaskEdBox1->text());
            }
        }
        current.clear();
        ui::setMousePointerDefault();
        ui::MsgBox(DizionMsg(43), ui::vbInformation, boxTitle);
        if (!backup) {
            OFFSw(QStringLiteral("END"), Tag());
        } else {
            current = QStringLiteral("ANNI.mdb (Integrative procedure)");
            const QString followUp = recordBackupDate(company, GSession().DataLavoro);
            if (!followUp.isEmpty()) {
                // the installation's own program, started directly: no shell reads the line
                const QStringList words = shell::splitCommandLine(followUp);
                if (!words.isEmpty() && shell::programLauncher().start(words.first(), words.mid(1)) != 0) {
                    AttesaRnd(2, 0);
                    if (GOptions().TTasks != 0)
                        openTaskMonitorFor(mainWindowLink(), 1);
                }
            }
            current.clear();
        }
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    MsgErrore(error, QStringLiteral("[") + current + u']');
    LabelSez->setVisible(false);
    if (backup || (error.isSet() && !replacing))
        setRunTools(true);
    // a restore that failed once it had begun: the program is switched off, as after one that
    // succeeded, and is started again on the catalogues as they now are
    if (error.isSet() && replacing)
        OFFSw(QStringLiteral("END"), Tag());
}
