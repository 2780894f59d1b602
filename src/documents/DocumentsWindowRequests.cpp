// The documents' window tools and routines that the windows of other subsystems, and the
// engines after their commit, run by key (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "documents/DocumentPurge.h"
#include "documents/DocumentWindowRefresh.h"
#include "documents/RowStateTools.h"
#include "documents/frmGestDocc.h"
#include "documents/headerdialogs/frmPrdPODC.h"
#include "documents/headerdialogs/frmPrdPODP.h"
#include "documents/headerdialogs/frmPrdPODT.h"
#include "documents/rowwindows/CalcQtaLst.h"
#include "documents/rowwindows/frmDetRig.h"
#include "documents/rowwindows/frmDetRigBO.h"
#include "documents/rowwindows/frmDetRigLP.h"
#include "documents/rowwindows/frmDetRigLv.h"
#include "documents/rowwindows/frmDetRigLvLst.h"
#include "documents/rowwindows/frmDetRigSL.h"
#include "documents/rowwindows/frmDetRigVxx.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>

#include <memory>

ZAVRO_WINDOW_REQUESTS(zavro_documents)
{
    // the "Scarica" tool of a list window: the range asked, then deleted
    declareWindowRequest<void(short, QString &, ui::DataControl *)>(QStringLiteral("SelPeriodoMov"), SelPeriodoMov);
    // the row-state tools of a document window's toolbar ("Eseguito", "Escluso", "FE_Note")
    declareWindowRequest<void(int, ui::CommandBar *, ui::DataControl *, int &)>(QStringLiteral("VerifEsegEsclFE"),
                                                                                VerifEsegEsclFE);
    declareWindowRequest<int(int, ui::CommandBar *, ui::DataControl *, const QString &)>(
        QStringLiteral("VerifEsegEsclFEOnOff"), VerifEsegEsclFEOnOff);
    // after a document of a kind was written: its open window re-reads its list and takes the record
    declareWindowRequest<int(int, int &, const db::RecordsetPtr &)>(QStringLiteral("VrfFormDoc"), VrfFormDoc);
    // the "Allegati" tool of a window: the attached documents of its record
    declareWindowRequest<void(const QString &, const QString &, const QString &, const QString &, const QVariant &,
                              const QVariant &, short)>(QStringLiteral("ApriDocAllegati"), ApriDocAllegati);
    // the row windows of a document or job row, each on the host's own rows: the row detail and
    // the variants (true when the row was changed), the processing row (true when a booking or
    // a state change was made) and the back-order
    declareWindowRequest<bool(QWidget *, QString &, ui::DataControl *, ui::DataControl *, bool &)>(
        QStringLiteral("SettaDetRig"),
        [](QWidget *host, QString &caller, ui::DataControl *header, ui::DataControl *rows, bool &editable) {
            const auto w = std::make_unique<frmDetRig>(host);
            return SettaDetRig(*w, host, caller, header, rows, editable);
        });
    declareWindowRequest<bool(QWidget *, const QString &, ui::DataControl *, ui::DataControl *, bool &)>(
        QStringLiteral("SettaDetRigVxx"),
        [](QWidget *host, const QString &caller, ui::DataControl *header, ui::DataControl *rows, bool &editable) {
            const auto w = std::make_unique<frmDetRigVxx>(host);
            return SettaDetRigVxx(*w, host, caller, header, rows, editable);
        });
    declareWindowRequest<bool(QWidget *, const QString &, ui::DataControl *, bool)>(
        QStringLiteral("ApriOperComm"), [](QWidget *host, const QString &caller, ui::DataControl *rows, bool editable) {
            const auto w = std::make_unique<frmDetRigLv>(host);
            return showProcessingRow(*w, host, caller, rows, editable);
        });
    declareWindowRequest<void(QWidget *, const QString &, ui::DataControl *, ui::DataControl *, bool)>(
        QStringLiteral("ApriMovOF"),
        [](QWidget *host, const QString &caller, ui::DataControl *rows, ui::DataControl *header, bool editable) {
            const auto w = std::make_unique<frmDetRigBO>(host);
            ApriMovOF(*w, caller, rows, header, editable);
        });
    // the picking-list window's row windows, on its rows (and its header): the row's detail,
    // and its processing at the work centres with the job's year; read-only when the list is
    declareWindowRequest<void(QWidget *, ui::DataControl *, ui::DataControl *, bool)>(
        QStringLiteral("DetRigLP"), [](QWidget *host, ui::DataControl *header, ui::DataControl *rows, bool editable) {
            const auto w = std::make_unique<frmDetRigLP>(host);
            w->setReadOnly(!editable);
            w->DatMov->setRecordset(header ? header->Recordset() : db::RecordsetPtr());
            w->DatMovv->setRecordset(rows->Recordset());
            w->DatMovv->setTag(rows->Tag());
            w->showModal();
        });
    declareWindowRequest<void(QWidget *, ui::DataControl *, const QString &, bool)>(
        QStringLiteral("DetRigLvLst"), [](QWidget *host, ui::DataControl *rows, const QString &year, bool editable) {
            const auto w = std::make_unique<frmDetRigLvLst>(host);
            w->setReadOnly(!editable);
            w->CheckAnno->setText(year);
            w->DatMovv->setRecordset(rows->Recordset());
            w->DatMovv->setCaption(rows->Caption());
            w->DatMovv->setTag(rows->Tag());
            w->DisMask();
            w->showModal();
        });
    // the delivery note and processing state of a row of the family's document windows, on the
    // host's rows, by its caller code and the editable flag
    declareWindowRequest<void(QWidget *, const QString &, ui::DataControl *, bool)>(
        QStringLiteral("SettaStatoLav"),
        [](QWidget *host, const QString &caller, ui::DataControl *rows, bool editable) {
            const auto w = std::make_unique<frmDetRigSL>(host);
            SettaStatoLav(*w, host, caller, rows, editable);
        });
    // the commercial conditions of a header, with the host's rows, their count and the editable
    // flag; true when the conditions were changed (the host then recomputes its totals)
    declareWindowRequest<bool(QWidget *, int, ui::DataControl *, ui::DataControl *, int, bool)>(
        QStringLiteral("SettaCondComm"),
        [](QWidget *host, int caller, ui::DataControl *header, ui::DataControl *rows, int rowCount, bool editable) {
            const auto w = std::make_unique<frmPrdPODP>(host);
            return SettaCondComm(*w, host, caller, header, rows, rowCount, editable);
        });
    // the transport data of a header (the host's header data control); true when a value changed
    declareWindowRequest<bool(QWidget *, int, ui::DataControl *, bool &)>(
        QStringLiteral("SettaDatiTrasp"), [](QWidget *host, int caller, ui::DataControl *header, bool &editable) {
            const auto w = std::make_unique<frmPrdPODT>(host);
            return SettaDatiTrasp(*w, caller, header, editable);
        });
    // the accounting data of a header, with the host's rows, their count, the editable flag and
    // how the host rewrites its rows' VAT; true when the dialog closed with its change marker
    declareWindowRequest<bool(QWidget *, int, ui::DataControl *, ui::DataControl *, int, bool,
                              const std::function<bool(const QVariant &, double, double)> &)>(
        QStringLiteral("SettaDatiCont"),
        [](QWidget *host, int caller, ui::DataControl *header, ui::DataControl *rows, int rowCount, bool editable,
           const std::function<bool(const QVariant &, double, double)> &rewrite) {
            const auto w = std::make_unique<frmPrdPODC>(host);
            return SettaDatiCont(*w, host, caller, header, rows, rowCount, editable, rewrite);
        });
    // the dimension calculator beside a row's quantity (the arrow, the quantity and price boxes,
    // the article of the row)
    declareWindowRequest<void(QScrollBar *, ui::MaskEdBox *, ui::MaskEdBox *, const db::RecordsetPtr &)>(
        QStringLiteral("CalcQtaLst"),
        [](QScrollBar *arrow, ui::MaskEdBox *quantity, ui::MaskEdBox *price, const db::RecordsetPtr &article) {
            CalcQtaLst(arrow, quantity, price, nullptr, article);
        });
}
