#include "documents/DocumentPurge.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/frmSeekX1.h"
#include "documents/engine/AnalyticMovementDeletion.h"
#include "documents/engine/AttachmentFiles.h"
#include "documents/engine/DocumentRangePurge.h"
#include "documents/engine/ProductionQuantities.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <memory>
#include <optional>

namespace
{

// A kind whose documents have no dependent rows: the caller's registry key, its list data
// control, the table and its key.
struct PurgeKind {
    QString callerKey;
    QString dataControl;
    QString table;
    QString key;
};

std::optional<PurgeKind> purgeKind(short kind)
{
    switch (kind) {
    case 24:
        return PurgeKind{QStringLiteral("Ventiquatt"), QStringLiteral("DatMov"), QStringLiteral("tbAMov"),
                         QStringLiteral("CODICE")};
    case 203:
        return PurgeKind{QStringLiteral("Duecentotre"), QStringLiteral("DatMov"), QStringLiteral("tbTess"),
                         QStringLiteral("SQZ")};
    default:
        return std::nullopt;
    }
}

// The counts of an analytic range deletion (kind 6001): deleted, and left because posted
// from the journal or held by another user.
constexpr int msgAnalyticPurgeCounts = 10100;

bool hasRows(const ui::DataControl *list)
{
    const db::RecordsetPtr rs = list ? list->Recordset() : nullptr;
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0;
}

// Kind 6001: the analytic movements of the working year listed by the window "Seimilauno",
// movement by movement with the rule of its "Cancella" (see AnalyticMovementDeletion.h).
void purgeAnalyticMovements(long &first, long last)
{
    QStringList posted;
    QStringList held;
    int deleted = 0;
    bool started = false;
    ui::DataControl *list = nullptr;
    const auto showListAgain = [&] {
        if (started && list) {
            if (const db::RecordsetPtr shown = list->Recordset(); shown && shown->State() == db::adStateOpen) {
                shown->Requery();
                list->setRecordset(shown);
            }
        }
    };
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. EseScarr()"), showListAgain, [&] {
        QWidget *caller = GWindows().Finestre.item(QStringLiteral("Seimilauno"));
        list = caller ? caller->findChild<ui::DataControl *>(QStringLiteral("DatMov")) : nullptr;
        if (!list)
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("The window Seimilauno is not open"));
        ui::setMousePointerHourglass();
        db::Connection connection;
        connection.Open(list->ConnectionString());
        for (; first <= last; ++first) {
            const AnalyticDeletion result =
                deleteAnalyticMovement(connection, GSession().AnnoTab, qlonglong(first), false);
            if (result == AnalyticDeletion::NotFound) {
                if (!started) {
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(8), ui::vbInformation);
                    return false;
                }
                continue;
            }
            started = true;
            if (result == AnalyticDeletion::Deleted)
                ++deleted;
            else if (result == AnalyticDeletion::Posted)
                posted << QString::number(first);
            else
                held << QString::number(first);
            QCoreApplication::processEvents();
        }
        return true;
    });
    if (!started)
        return;
    QString counts = DizionMsg(msgAnalyticPurgeCounts).arg(deleted).arg(posted.size()).arg(held.size());
    if (!posted.isEmpty() || !held.isEmpty())
        counts += QStringLiteral("\n\n") + DizionMsg(1572) + u'\n' + (posted + held).join(QStringLiteral(", "));
    ui::MsgBox(counts, ui::vbInformation);
}

// The counts of a range deletion of documents with rows: deleted, left because held by
// another user; the kinds whose range cannot be formed.
constexpr int msgDocumentPurgeCounts = 10801;
constexpr int msgPurgeKindRefused = 10802;

// Whether the caller's current header names a warehouse other than the first (DEPOSITO above
// 0): the production quantities rebuilt after a purge are those of the first warehouse only.
bool otherWarehouse(const ui::DataControl *list)
{
    const db::RecordsetPtr rs = list ? list->Recordset() : nullptr;
    if (!rs || rs->State() != db::adStateOpen || rs->Eof() || rs->Bof() ||
        rs->fields().indexOf(QStringLiteral("DEPOSITO")) < 0)
        return false;
    return rs->value(QStringLiteral("DEPOSITO")).toInt() > 0;
}

// The documents with rows of the kinds of the table (DocumentRangePurge.h): each document
// whole or not at all; one that its state forbids is reported (256 with its number) and
// kept, one held by another user is kept and named at the end, and the run goes on. With
// `commitments` the production commitments of each document go with it, and at the end the
// production quantities of the first warehouse are rebuilt from those that remain.
void purgeDocuments(const PurgeDocumentKind &kind, long &first, long last, bool commitments)
{
    QStringList held;
    QStringList failedFiles;
    int deleted = 0;
    bool started = false;
    ui::DataControl *list = nullptr;
    const auto showListAgain = [&] {
        if (started && list) {
            if (const db::RecordsetPtr shown = list->Recordset(); shown && shown->State() == db::adStateOpen) {
                shown->Requery();
                list->setRecordset(shown);
            }
        }
    };
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. EseScarr()"), showListAgain, [&] {
        QWidget *caller = GWindows().Finestre.item(kind.callerKey);
        list = caller ? caller->findChild<ui::DataControl *>(kind.dataControl) : nullptr;
        if (!list)
            throw db::DbException(db::adErrGeneralFailure,
                                  QStringLiteral("The window %1 is not open").arg(kind.callerKey));
        ui::setMousePointerHourglass();
        const bool withCommitments = commitments && !kind.commitmentKind.isEmpty();
        const bool rebuild = withCommitments && !otherWarehouse(list);
        QString articles = QStringLiteral("ARTICOLI");
        NomeDbDitta(articles, GCompanyFolder().PathDitta);
        db::Connection connection;
        connection.Open(list->ConnectionString());
        for (; first <= last; ++first) {
            const PurgedDocument result =
                purgeDocument(connection, kind, qlonglong(first), {}, withCommitments, articles);
            if (result.outcome == PurgeOutcome::NotFound) {
                if (!started) {
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(8), ui::vbInformation);
                    return false;
                }
                continue;
            }
            started = true;
            if (result.outcome == PurgeOutcome::Refused) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(256) + QStringLiteral(" (") + QString::number(first) + QStringLiteral(")!"),
                           ui::vbInformation);
                ui::setMousePointerHourglass();
            } else if (result.outcome == PurgeOutcome::Held) {
                held << QString::number(first);
            } else {
                ++deleted;
                failedFiles << removeOwnedAttachmentFiles(result.ownedFiles);
            }
            QCoreApplication::processEvents();
        }
        if (started && rebuild) {
            db::Connection stock;
            stock.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
            rebuildProductionQuantities(stock);
        }
        return true;
    });
    ui::setMousePointerDefault();
    if (!started)
        return;
    QString counts = DizionMsg(msgDocumentPurgeCounts).arg(deleted).arg(held.size());
    if (!held.isEmpty())
        counts += QStringLiteral("\n\n") + DizionMsg(1572) + u'\n' + held.join(QStringLiteral(", "));
    if (!failedFiles.isEmpty())
        counts += QStringLiteral("\n\n") + DizionMsg(10800) + u'\n' + failedFiles.join(u'\n');
    ui::MsgBox(counts, ui::vbInformation);
}

} // namespace

void SelPeriodoMov(short kind, QString &text, ui::DataControl *list)
{
    auto dialog = std::make_unique<frmSeekX1>();
    atRoutineExitOrEarlyReturn(QString(), [&] {
        if (list && !hasRows(list)) {
            ui::MsgBox(DizionMsg(4), ui::vbInformation);
            return false;
        }
        dialog->setWindowTitle(DizionMsg(845));
        DizionForm(0, dialog->objectName(), dialog.get());
        dialog->Label3->setText(DizionMsg(845));
        dialog->Label1->setText(DizionMsg(822));
        dialog->MaskEdBox1->setMask(QStringLiteral("######"));
        dialog->MaskEdBox2->setMask(QStringLiteral("######"));
        dialog->vrf->setText(QStringLiteral("2"));
        if (text == QLatin1String("*")) {
            dialog->Label1->setText(DizionMsg(843));
            dialog->MaskEdBox1->setMask(QStringLiteral("##-##-##"));
            dialog->MaskEdBox2->setMask(QStringLiteral("##-##-##"));
            dialog->MaskEdBox1->setText(QStringLiteral("01-01-") + GSession().AnnoTab);
            dialog->MaskEdBox2->setText(
                (GLocale().Iso == QLatin1String("US") ? QStringLiteral("12-31-") : QStringLiteral("31-12-")) +
                GSession().AnnoTab);
            dialog->vrf->setText(QStringLiteral("10"));
        }
        if (kind == 402 || kind == 2003)
            dialog->Check1->setVisible(true);
        dialog->showModal();
        if (vb::Val(dialog->MaskEdBox1->ClipText()) == 0)
            return false;
        if (kind < 1) {
            text = dialog->MaskEdBox1->Text().trimmed() + u'+' + dialog->MaskEdBox2->Text().trimmed();
            return false;
        }
        long first = long(vb::Val(dialog->MaskEdBox1->ClipText()));
        const long last = long(vb::Val(dialog->MaskEdBox2->ClipText()));
        EseScarr(kind, first, last, dialog->Check1->isChecked() ? 1 : 0);
        return true;
    });
}

void EseScarr(short kind, long &first, long last, short commitments)
{
    if (kind == 6001) {
        purgeAnalyticMovements(first, last);
        return;
    }
    if (kind == 2 || kind == 602) {
        // their range cannot be formed: the header query lacks the field the rule reads, or
        // the kind names no key
        ui::MsgBox(DizionMsg(msgPurgeKindRefused).arg(kind), ui::vbInformation);
        return;
    }
    if (const PurgeDocumentKind *documents = purgeDocumentKind(kind)) {
        purgeDocuments(*documents, first, last, commitments != 0);
        return;
    }
    const std::optional<PurgeKind> purge = purgeKind(kind);
    if (!purge) {
        answerNotAvailable();
        return;
    }
    bool started = false;
    bool stopped = false;
    // a first number that is not found ends the routine with its message alone
    const bool withoutError = atRoutineExitOrEarlyReturn(QStringLiteral("Sect. EseScarr()"), [&] {
        ui::setMousePointerHourglass();
        QWidget *caller = GWindows().Finestre.item(purge->callerKey);
        auto *list = caller ? caller->findChild<ui::DataControl *>(purge->dataControl) : nullptr;
        if (!list)
            throw db::DbException(db::adErrGeneralFailure,
                                  QStringLiteral("The window %1 is not open").arg(purge->callerKey));
        db::RecordsetPtr header;
        short lockFlag = 0;
        for (; first <= last; ++first) {
            QueryDB3(list->ConnectionString(), header, QString(),
                     QStringLiteral("SELECT ") + purge->key + QStringLiteral(" FROM ") + purge->table +
                         QStringLiteral(" WHERE ") + purge->key + QStringLiteral(" = ?"),
                     QString(), -1, {qlonglong(first)});
            if (!header || header->State() != db::adStateOpen || header->Eof()) {
                if (!started) {
                    ui::MsgBox(DizionMsg(8), ui::vbInformation);
                    return false;
                }
                continue;
            }
            started = true;
            if (BlockDBAdo(BlockDelete, header, QString(), lockFlag) != 0) {
                stopped = true;
                break;
            }
            QCoreApplication::processEvents();
        }
        if (started) {
            // the list is read again with the values its statement was opened with
            if (const db::RecordsetPtr shown = list->Recordset(); shown && shown->State() == db::adStateOpen)
                shown->Requery();
            else
                list->Refresh();
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(43), ui::vbInformation);
        }
        return true;
    });
    if (!withoutError)
        stopped = started; // an error after the first deletion stops the purge
    if (stopped)
        ui::MsgBox(DizionMsg(1572), ui::vbInformation);
}
