#pragma once
// The withholding register's pick list: links a payment to the invoiced row it pays, or an
// invoice to the row its paid pre-invoice created. The supplier's candidate rows are those
// invoiced and not yet paid (a payment) or paid and not yet invoiced (an invoice after its
// payment). None: message 404 (405). Exactly one whose total before VAT TOTF equals the
// entry's DARE: taken without asking. Otherwise the document search window lists them and the
// user confirms one (message 348 when its TOTF differs from DARE) or leaves it.
//
// The chosen row receives the entry's link (MOVPAG and DATPAG; for an invoice MOVFATT,
// DATFATT, NUMFATT, DATA and NUMEROBIS) and the entry's header its PREFATTOK, so that the next
// posting of the entry finds the row by its link. The writes go on the posting's connection,
// inside its transaction.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

// The pick list of the candidates (the statement with its values, on the company's CONTABPN)
// with the entry's DARE: the NUMERO the user confirmed, or 0. A request of the accounting
// windows (core/WindowRequests.h); without them only a lone matching row links.
using WithholdingPickRequest = qint32(const QString &statement, const QVariantList &params, double dare);
inline QString withholdingPickKey()
{
    return QStringLiteral("Ritenute Acconto");
}

struct GestRit1Options {
    // False: the window is never shown (postings without a user): only a lone matching row links.
    bool showWindow = true;
    // The posting's notices: messages 404 and 405 are shown after its commit (null: at once).
    PostingNotices *notices = nullptr;
};

// `afterPayment` true (non-zero): an invoice looks for its paid pre-invoice. `header`: the
// entry's tbPNota<yy> row, opened on `journal`. `year`: the two-digit suffix, AnnoTab when
// empty. The NUMERO of the linked row, or 0.
qint32 GestRit1(short afterPayment, db::Connection &journal, const db::RecordsetPtr &header, QString year,
                const GestRit1Options &options = {});
