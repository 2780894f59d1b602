// The fiscal warehouse movement of a transport document: created with the document in its
// transaction, completed row by row at cost without searching again, deleted all or nothing;
// the guards, the missing movement and the changed row told with the catalogue's messages.
#include "documents/engine/FiscalWarehouse.h"
#include "DocumentsFixture.h"
#include "core/Messages.h"
#include "documents/engine/DocumentNumbering.h"

namespace fiscal_warehouse_test
{

class FiscalWarehouseTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        bolle = connectionOn(QStringLiteral("BOLLE.mdf"));
    }

    // A transport document of 15-03-26 for customer 3 in the second warehouse, brand 2, with
    // two rows: code, quantity, cost 4, original price 7, VAT 22 %, factor 2.
    void addDocument(int ricarscon = 0)
    {
        const std::optional<long> n =
            writeNumberedDocument(*bolle, QStringLiteral("tbMov26"), QString(), [&](long next) {
                bolle->Execute(QStringLiteral("INSERT INTO tbMov26 (NUMERO, DATA, CODICE_CF, NOMIN_CF, DEPOSITO, "
                                              "CODICE_MRC, GRUPPO_MRC, RICARSCON) VALUES (?, '150326', 3, 'ROSSI "
                                              "SRL', 1, 2, 4, ?)"),
                               {qlonglong(next), ricarscon});
            });
        ASSERT_TRUE(n);
        number = *n;
        key =
            bolle->OpenRecordset(QStringLiteral("SELECT NUMERO_DOC FROM tbMov26 WHERE NUMERO = ?"), {qlonglong(number)})
                ->value(QStringLiteral("NUMERO_DOC"));
        for (int r = 1; r <= 2; ++r)
            bolle->Execute(
                QStringLiteral("INSERT INTO tbMovv26 (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, QUANTITA, "
                               "PREZZ_ACQU, PREZZ_ORIG, CODICE_IVA, ALIQCOD, FATMLT1, VAR, VAR1) VALUES (?, ?, "
                               "?, 'Riga', ?, 4, 7, 22, 22, 2, '', '')"),
                {key, r, QStringLiteral("ART%1").arg(r), 3 * r});
        header = bolle->OpenRecordset(QStringLiteral("SELECT * FROM tbMov26 WHERE NUMERO_DOC = ?"), {key});
        lines =
            bolle->OpenRecordset(QStringLiteral("SELECT * FROM tbMovv26 WHERE NUMERO_DOC = ? ORDER BY NUMERO"), {key});
        lines->MoveFirst();
    }

    int movements()
    {
        return scalar(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMov26")).toInt();
    }
    int movementRows()
    {
        return scalar(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMovv26")).toInt();
    }
    QString referenceOf(const QString &kind = QStringLiteral("12")) { return kind + u'-' + QString::number(number); }

    std::shared_ptr<db::Connection> bolle;
    long number = 0;
    QVariant key;
    db::RecordsetPtr header, lines;
};

// The movement and its rows are written in the document's own transaction (MOVIMENT reached by
// its name from BOLLE): its header as the document's mirror, each row at cost, and the rows of
// one document find their movement without searching again. A rolled-back document leaves no
// movement behind.
TEST_F(FiscalWarehouseTest, ATransportDocumentIsMirroredInItsOwnTransaction)
{
    const int before = movements();
    bolle->BeginTrans();
    addDocument();
    FiscalWarehouseMirror mirror(bolle);
    QString reference = referenceOf();
    ASSERT_TRUE(MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, nullptr));
    for (; !lines->Eof(); lines->MoveNext())
        ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                reference, *header, lines.get()));
    EXPECT_EQ(mirror.searches(), 0);
    bolle->CommitTrans();

    const QList<QVariantList> head = rows(
        QStringLiteral("MOVIMENT.mdf"),
        QStringLiteral("SELECT NUMERO_DOC, NUMERO, FATTFORN, FISCMG, NOMOVMAG, NOTE, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, "
                       "DEPOSITO, CODICE_MRC, GRUPPO_MRC, CODICE_CF, DATA, VALUTA, PREZZ_LIST FROM tbMov26 WHERE "
                       "CODICE_CAUS = 5 AND FATTFORN = ?"),
        {referenceOf()});
    ASSERT_EQ(head.size(), 1);
    const QVariantList &m = head[0];
    EXPECT_EQ(m[1].toInt(), m[0].toInt()); // NUMERO is the movement's key
    EXPECT_EQ(m[2].toString(), QStringLiteral("12-%1").arg(number));
    EXPECT_EQ(m[3].toInt(), 1);
    EXPECT_EQ(m[4].toInt(), 1);
    EXPECT_EQ(m[5].toString().trimmed(), QStringLiteral("FW-DOC. TD"));
    EXPECT_EQ(m[6].toString(), DizionMsg(795).toUpper());
    EXPECT_EQ(m[7].toString(), QStringLiteral("S"));
    EXPECT_EQ(m[8].toString(), QStringLiteral("C"));
    EXPECT_EQ(m[9].toInt(), 1);
    EXPECT_EQ(m[10].toInt(), 2);
    EXPECT_EQ(m[11].toInt(), 4);
    EXPECT_EQ(m[12].toInt(), 3);
    EXPECT_EQ(m[13].toString(), QStringLiteral("150326"));
    EXPECT_EQ(m[14].toString(), QStringLiteral("EURO"));
    EXPECT_EQ(m[15].toString(), QStringLiteral("1"));

    const QList<QVariantList> mirrored =
        rows(QStringLiteral("MOVIMENT.mdf"),
             QStringLiteral("SELECT CODICE, QUANTITA, PREZZ_ACQU, PREZZ_SCONT, PREZZ_ORIG, PREZZ_VEND, PREZZ_IVATO, "
                            "FATMLT1, VALUTA FROM tbMovv26 WHERE NUMERO_DOC = ? ORDER BY NUMERO"),
             {m[0]});
    ASSERT_EQ(mirrored.size(), 2);
    EXPECT_EQ(mirrored[1][0].toString(), QStringLiteral("ART2"));
    EXPECT_DOUBLE_EQ(mirrored[1][1].toDouble(), 6);
    EXPECT_DOUBLE_EQ(mirrored[1][2].toDouble(), 4);
    EXPECT_DOUBLE_EQ(mirrored[1][3].toDouble(), 4);
    EXPECT_DOUBLE_EQ(mirrored[1][4].toDouble(), 4);
    EXPECT_DOUBLE_EQ(mirrored[1][5].toDouble(), 24);
    EXPECT_DOUBLE_EQ(mirrored[1][6].toDouble(), 29.28);
    EXPECT_DOUBLE_EQ(mirrored[1][7].toDouble(), 2);
    EXPECT_DOUBLE_EQ(mirrored[1][8].toDouble(), 1);

    // a document that is rolled back takes its movement with it
    bolle->BeginTrans();
    addDocument();
    QString second = referenceOf();
    ASSERT_TRUE(MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, second,
                            *header, nullptr));
    ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, second,
                            *header, lines.get()));
    bolle->RollbackTrans();
    EXPECT_EQ(movements(), before + 1);
    EXPECT_EQ(movementRows(), 2);
}

// The unit value of a mirror row: the cost, or the original price for a mark-up document and
// for a till receipt, which also carries no brand and no factors.
TEST_F(FiscalWarehouseTest, TheRowValueFollowsTheKindAndTheMarkUpMode)
{
    const struct {
        QString kind;
        int ricarscon;
        double unit;
        int brand;
        bool factors;
    } cases[] = {{QStringLiteral("12"), 0, 4, 2, true},
                 {QStringLiteral("12"), 1, 7, 2, true},
                 {QStringLiteral("60"), 0, 7, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + " " + std::to_string(c.ricarscon));
        addDocument(c.ricarscon);
        FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
        QString reference = referenceOf(c.kind);
        ASSERT_TRUE(MagazFiscal(mirror, fiscalCreate, 5, QStringLiteral("VENDITA AL BANCO"), QStringLiteral("S"),
                                QStringLiteral("C"), -1, reference, *header, nullptr));
        ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                reference, *header, lines.get()));
        const QList<QVariantList> r =
            rows(QStringLiteral("MOVIMENT.mdf"),
                 QStringLiteral(
                     "SELECT m.CODICE_MRC, m.DESC_CAUS, v.PREZZ_ACQU, v.PREZZ_VEND, v.FATMLT1 FROM tbMov26 m INNER "
                     "JOIN tbMovv26 v ON v.NUMERO_DOC = m.NUMERO_DOC WHERE m.FATTFORN = ?"),
                 {reference});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toInt(), c.brand);
        EXPECT_EQ(r[0][1].toString(), QStringLiteral("VENDITA AL BANCO"));
        EXPECT_DOUBLE_EQ(r[0][2].toDouble(), c.unit);
        EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 3 * c.unit);
        EXPECT_EQ(!r[0][4].isNull(), c.factors);
    }
}

// Nothing is written with the option off, a go-ahead flag other than -1, causal 0, or a row
// numbered 0; and no box is shown.
TEST_F(FiscalWarehouseTest, TheGuardsWriteNothing)
{
    addDocument();
    const int before = movements();
    FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    const struct {
        bool option;
        int flag;
        long causal;
        int mode;
    } cases[] = {{false, -1, 5, fiscalCreate},
                 {true, 0, 5, fiscalCreate},
                 {true, 1, 5, fiscalCreate},
                 {true, -1, 0, fiscalCreate},
                 {true, -1, 5, fiscalAddRow}};
    bolle->Execute(QStringLiteral("UPDATE tbMovv26 SET NUMERO = 0 WHERE NUMERO_DOC = ?"), {key});
    lines->Requery();
    lines->MoveFirst();
    for (const auto &c : cases) {
        GOptions().FiscMg = c.option;
        QString reference = referenceOf();
        EXPECT_TRUE(MagazFiscal(mirror, c.mode, c.causal, QString(), QStringLiteral("S"), QStringLiteral("C"), c.flag,
                                reference, *header, lines.get()));
    }
    EXPECT_EQ(movements(), before);
    EXPECT_EQ(mirror.searches(), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// A row for a document whose movement was never created is told with messages 8 and 307 and
// not written; once found, the movement serves the following rows without a new search.
TEST_F(FiscalWarehouseTest, AMissingMovementIsToldAndAFoundOneIsReused)
{
    addDocument();
    const int rowsBefore = movementRows();
    FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    QString reference = referenceOf();
    prompt->answer(ui::vbOK);
    EXPECT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, lines.get()));
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_EQ(prompt->texts()[0], DizionMsg(8) + QStringLiteral(" [") + DizionMsg(307) + QStringLiteral(" (5/") +
                                      reference + QStringLiteral(")]"));
    EXPECT_EQ(movementRows(), rowsBefore);

    // created by another workstation's mirror, found by this one once, then reused
    FiscalWarehouseMirror other(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    ASSERT_TRUE(MagazFiscal(other, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, nullptr));
    for (; !lines->Eof(); lines->MoveNext())
        ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                reference, *header, lines.get()));
    EXPECT_EQ(mirror.searches(), 2); // the failed search and the one that found it
    EXPECT_EQ(movementRows(), rowsBefore + 2);
}

// Deleting one row matches code, variants and quantity: a changed row is told with messages
// 460 and 307, the unchanged one goes. Deleting the movement takes its rows with it.
TEST_F(FiscalWarehouseTest, RowsAndMovementsAreDeleted)
{
    addDocument();
    FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    QString reference = referenceOf();
    ASSERT_TRUE(MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, nullptr));
    for (; !lines->Eof(); lines->MoveNext())
        ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                reference, *header, lines.get()));
    const int before = movementRows();

    lines->MoveFirst();
    (*lines)[QStringLiteral("QUANTITA")].setValue(99); // changed since it was mirrored
    prompt->answer(ui::vbOK);
    EXPECT_TRUE(MagazFiscal(mirror, fiscalDeleteRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                            reference, *header, lines.get()));
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_EQ(prompt->texts()[0], DizionMsg(460) + QStringLiteral(" ART1 [") + DizionMsg(307) + QStringLiteral("]!"));
    EXPECT_EQ(movementRows(), before);
    lines->CancelUpdate();

    EXPECT_TRUE(MagazFiscal(mirror, fiscalDeleteRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                            reference, *header, lines.get()));
    EXPECT_EQ(movementRows(), before - 1);

    EXPECT_TRUE(MagazFiscal(mirror, fiscalDelete, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, nullptr));
    EXPECT_EQ(scalar(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMov26 WHERE FATTFORN = ?"),
                     {reference})
                  .toInt(),
              0);
    EXPECT_EQ(movementRows(), before - 2);
}

// A row of the movement held by another workstation refuses the deletion: the header and every
// row stay, and the box names the holder.
TEST_F(FiscalWarehouseTest, ADeletionMeetingAHeldRowDeletesNothing)
{
    addDocument();
    FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    QString reference = referenceOf();
    ASSERT_TRUE(MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                            *header, nullptr));
    for (; !lines->Eof(); lines->MoveNext())
        ASSERT_TRUE(MagazFiscal(mirror, fiscalAddRow, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                                reference, *header, lines.get()));
    const int movementsBefore = movements();
    const int rowsBefore = movementRows();

    const auto holder = connectionOn(QStringLiteral("MOVIMENT.mdf"));
    holder->BeginTrans();
    const QVariant held =
        scalar(QStringLiteral("MOVIMENT.mdf"), QStringLiteral("SELECT MAX(SQZ) FROM tbMovv26 WHERE CODICE = 'ART2'"));
    db::Recordset locked; // the other workstation edits the row under its lock
    locked.Open(QStringLiteral("SELECT SQZ, NOTE FROM tbMovv26 WHERE SQZ = ?"), *holder, db::adOpenKeyset,
                db::adLockPessimistic, {held});
    ASSERT_EQ(locked.RecordCount(), 1);
    prompt->answer(ui::vbOK);
    EXPECT_FALSE(MagazFiscal(mirror, fiscalDelete, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                             reference, *header, nullptr));
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].startsWith(DizionMsg(87))) << prompt->describe().toStdString();
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("MOVIMENT"), Qt::CaseInsensitive))
        << prompt->describe().toStdString();
    holder->RollbackTrans();
    EXPECT_EQ(movements(), movementsBefore);
    EXPECT_EQ(movementRows(), rowsBefore);
}

// A reference gets a leading blank when its third character is not "-"; one longer than 10
// characters is refused, not cut, and nothing is written.
TEST_F(FiscalWarehouseTest, ALongReferenceIsRefused)
{
    EXPECT_EQ(fiscalReference(QStringLiteral("9-15")), QStringLiteral(" 9-15"));
    EXPECT_EQ(fiscalReference(QStringLiteral("12-15")), QStringLiteral("12-15"));
    addDocument();
    const int before = movements();
    FiscalWarehouseMirror mirror(connectionOn(QStringLiteral("MOVIMENT.mdf")));
    QString reference = QStringLiteral("12-1234567A");
    prompt->answer(ui::vbOK);
    EXPECT_FALSE(MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1,
                             reference, *header, nullptr));
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].startsWith(DizionMsg(9560)));
    EXPECT_EQ(movements(), before);
}

} // namespace fiscal_warehouse_test
