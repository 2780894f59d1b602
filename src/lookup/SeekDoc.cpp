/*
 * Prepares the document search window for one kind of document and shows it. `kindOf` turns the
 * kind into a window tag, a title message, a database name and a table suffix, and `SeekDoc`
 * derives the statement and the grid and toolbar setup from them. Orders and jobs open with a real
 * list, while invoices, credit notes and transport documents open an empty one that gives the data
 * control its connection and table. An observer, when set, takes the place of the modal show.
 */
#include "lookup/SeekDoc.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ToolbarPictures.h"
#include "documents/engine/BookletList.h"
#include "lookup/frmSeekFF.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLabel>
#include <memory>

namespace
{

// `catalogue` is the database name without ".mdf", and `SeekDoc` also tests it for "BOLLE" to
// recognise transport documents. `suffix` goes between "tbMov" or "tbMovv" and the session's year
// part. An empty `tag` marks an unknown kind.
struct DocumentKind {
    QString tag;
    int message = 0;
    QString catalogue;
    QString suffix;
};

// Single letters are compared whole, orders and jobs by their last letter. The full kind is
// appended to the tag of these two, so "PO" gives "Ordine ClientePO" and the prefix is not lost.
// Both forms can coexist because no single-letter kind is "O" or "M".
DocumentKind kindOf(const QString &kind)
{
    if (kind == QLatin1String("V"))
        return {QStringLiteral("Fattura Vendita"), 761, QStringLiteral("FATTURE"), QStringLiteral("FV")};
    if (kind == QLatin1String("A"))
        return {QStringLiteral("Fattura Accompagnatoria"), 761, QStringLiteral("FATTURE"), QStringLiteral("AC")};
    if (kind == QLatin1String("N"))
        return {QStringLiteral("Nota di Accredito"), 1333, QStringLiteral("FATTURE"), QStringLiteral("NA")};
    if (kind == QLatin1String("B"))
        return {QStringLiteral("D.D.T."), 1334, QStringLiteral("BOLLE"), QString()};
    if (kind == QLatin1String("R"))
        return {QStringLiteral("D.D.T. (R.F.)"), 1334, QStringLiteral("BOLLE"), QString()};
    if (kind == QLatin1String("C"))
        return {QStringLiteral("D.D.T. di Carico"), 1335, QStringLiteral("BOLLE"), QStringLiteral("Car")};
    if (kind.endsWith(u'O'))
        return {QStringLiteral("Ordine Cliente") + kind, 1019, QStringLiteral("MOVIMENT"), QString()};
    if (kind.endsWith(u'M'))
        return {QStringLiteral("Commessa") + kind, 1042, QStringLiteral("COMMESSE"), QString()};
    return {};
}

// Returned by reference so that the setter replaces the one stored function; setting an empty
// function brings the modal show back.
std::function<void(frmSeekFF &)> &observerSlot()
{
    static std::function<void(frmSeekFF &)> observer;
    return observer;
}

} // namespace

void setSeekDocObserver(std::function<void(frmSeekFF &)> observer)
{
    observerSlot() = std::move(observer);
}

void SeekDoc(const QString &kind, long partyCode, const QString &year)
{
    const DocumentKind document = kindOf(kind);
    // An unknown kind leaves here, before the hourglass is set or a window is created.
    if (document.tag.isEmpty())
        return;
    ui::setMousePointerHourglass();
    auto window = std::make_unique<frmSeekFF>();
    atRoutineExit(QString(), [&] {
        window->setTag(document.tag);
        window->setWindowTitle(DizionMsg(775) + QStringLiteral(" (") + DizionMsg(document.message) + u')');
        // The party code is handed over as text and is not part of the opening statement; 0
        // arrives as "0".
        window->Text2->setText(QString::number(partyCode));
        const bool orders = kind.endsWith(u'O');
        const bool jobs = kind.endsWith(u'M');
        const bool ddt = document.catalogue == QLatin1String("BOLLE");
        QString statement;
        if (orders || jobs) {
            // The column list is kept in the window as well as used here, and it must contain the
            // field that grid column 7 is bound to below: NOTE for orders, DESCRIZIONE for jobs.
            window->StrAdo0 = QStringLiteral("NUMERO, NUMERO_DOC, DATA, CODICE_CF, NOMIN_CF, TOTXXX, ") +
                              (orders ? QStringLiteral("NOTE") : QStringLiteral("DESCRIZIONE, NUMEROBIS"));
            if (jobs)
                window->AnnTB = year;
            // With Accesso on, the list holds the 26 highest document numbers, in descending
            // order; otherwise it holds all rows with RUNDOC = 0, ascending. The year belongs to
            // the jobs table alone: "CM" with year "2024" reads tbCom2024, while any order kind
            // reads tbMovOC.
            statement = QStringLiteral("SELECT ") + (GOptions().Accesso ? QStringLiteral("TOP(26) ") : QString()) +
                        window->StrAdo0 + QStringLiteral(" FROM ") +
                        (orders ? QStringLiteral("tbMovOC") : QStringLiteral("tbCom") + year) +
                        QStringLiteral(" WHERE RUNDOC = 0 ORDER BY NUMERO_DOC") +
                        (GOptions().Accesso ? QStringLiteral(" DESC") : QString());
        } else {
            // TOP(0) fetches no rows. Kind "V" with AnnoTab "2024" opens tbMovFV2024, and "B",
            // which has no suffix, opens tbMov2024.
            statement = QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMov") + document.suffix + GSession().AnnoTab;
        }
        QString file = GCompanyFolder().PathDitta + document.catalogue + QStringLiteral(".mdf");
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(window.get(), window->DatSeekFF, file, statement, connection, list) == 0) {
            window->DatSeekFF->setConnectionString(connection->ConnectionString);
            window->DatSeekFF->setRecordSource(statement);
            ui::Band &band = window->ActiveBarPrc->Bands(QStringLiteral("Principale"));
            ui::DataGrid *grid = window->GridSeekFF;
            bool opened = true;
            if (ddt) {
                if (kind == QLatin1String("C")) {
                    grid->Columns(3).setDataField(QStringLiteral("FATTFORN"));
                    grid->Columns(3).setVisible(true);
                }
                QString rowsFile = file;
                ConnectionPtr rowsConnection;
                db::RecordsetPtr rows;
                // Transport documents need a second data control, on the tbMovv table of the same
                // suffix and year, in the same database file. If this open fails the setup below
                // still runs, but the window is not shown.
                opened = ApriDBAdo(window.get(), window->DatSeekFFF, rowsFile,
                                   QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovv") + document.suffix +
                                       GSession().AnnoTab,
                                   rowsConnection, rows) == 0;
                grid->Columns(9).setDataField(QStringLiteral("TIPO"));
                band.Tools(QStringLiteral("Solo Rif. DDT")).setVisible(true);
                if (kind == QLatin1String("B") || kind == QLatin1String("R")) {
                    ui::Tool &sw = band.Tools(QStringLiteral("Sw"));
                    sw.setToolTipText(DizionMsg(1120));
                    // The grid's tag is "X" only for the duration of the GestBollett call and is
                    // emptied right after it.
                    grid->setTag(QStringLiteral("X"));
                    GestBollett(window->ActiveBarPrc, QStringLiteral("Sw"), GSession().AnnoTab);
                    grid->setTag(QString());
                }
            }
            if (orders || jobs) {
                // Orders and jobs are not picked by session year here, so the year tool is hidden;
                // the other kinds get it filled from ElencoAnni in the branch below.
                band.Tools(QStringLiteral("Anno")).setVisible(false);
                window->MaskEdBox12->show();
                if (jobs) {
                    grid->Columns(0).setDataField(QStringLiteral("NUMERO_DOC"));
                } else {
                    grid->Columns(1).setCaption(DizionMsg(1249));
                    grid->Columns(1).setDataField(QStringLiteral("NUMERO_DOC"));
                }
                grid->Columns(7).setVisible(true);
                grid->Columns(7).setWidth(3700);
                grid->Columns(7).setCaption(DizionMsg(orders ? 995 : 787));
                grid->Columns(7).setDataField(orders ? QStringLiteral("NOTE") : QStringLiteral("DESCRIZIONE"));
                grid->Columns(8).setVisible(false);
                grid->Columns(9).setVisible(false);
            } else {
                grid->setTag(QString());
                ActBarAnn(window->ActiveBarPrc, QStringLiteral("Principale"), QStringLiteral("Anno"),
                          GSession().ElencoAnni);
            }
            window->ActiveBarPrc->RecalcLayout();
            if (opened) {
                DizionForm(0, window->objectName(), window.get(), QStringLiteral("00775"));
                ui::setMousePointerDefault();
                // The observer runs at the point where the modal show would, after all the setup,
                // and the window is unloaded when it returns.
                if (const auto &observer = observerSlot())
                    observer(*window);
                else
                    window->showModal();
            }
        }
    });
    window->Unload();
}
