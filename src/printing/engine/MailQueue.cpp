/*
 * Translates a layout letter and a document number into the keys of the mail queue, and writes one
 * queue row under a record lock. The letter functions run first: their kind code and number fill
 * the entry, which writeMailQueue then uses as the row's key, and the same pair gives the base of
 * the PDF's name. Each queue call opens its own connection and closes it before it returns, so no
 * state is kept between calls.
 */
#include "printing/engine/MailQueue.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <QVariantList>

QString mailKindCode(const QString &letter)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("F"), QStringLiteral("FTVE")}, {QStringLiteral("G"), QStringLiteral("FTPR")},
        {QStringLiteral("A"), QStringLiteral("FTAC")}, {QStringLiteral("D"), QStringLiteral("DDT")},
        {QStringLiteral("I"), QStringLiteral("DDTD")}, {QStringLiteral("T"), QStringLiteral("DDTT")},
        {QStringLiteral("P"), QStringLiteral("PREV")}, {QStringLiteral("X"), QStringLiteral("OFCL")},
        {QStringLiteral("Y"), QStringLiteral("OFFR")}, {QStringLiteral("J"), QStringLiteral("CNFO")},
        {QStringLiteral("H"), QStringLiteral("RCFS")}, {QStringLiteral("E"), QStringLiteral("RCOF")},
        {QStringLiteral("N"), QStringLiteral("NTAC")}, {QStringLiteral("O"), QStringLiteral("RAPP")},
        {QStringLiteral("K"), QStringLiteral("CHIA")}, {QStringLiteral("V"), QStringLiteral("PART")}};
    // The letter is trimmed and upper-cased before the lookup, so " f" finds FTVE; a letter
    // outside the table gives an empty string, not an error.
    return codes.value(letter.trimmed().toUpper());
}

QString mailDocumentNumber(const QString &letter, const QVariant &number, const QString &workingDate)
{
    const QString l = letter.trimmed().toUpper();
    const QString text = number.isNull() ? QString() : number.toString();
    if (l == QLatin1String("V"))
        return workingDate.trimmed();
    // The size test is needed because contains() is also true for an empty string and for a run
    // such as "PX". A number "000123" is read as 123 and stored as "123"; the cast to qint64 drops
    // a fraction.
    if (QStringLiteral("PXJYEO").contains(l) && l.size() == 1)
        return QString::number(qint64(vb::Val(text))).trimmed();
    if (l == QLatin1String("I"))
        return text.trimmed();
    return text.left(10).trimmed();
}

bool mailKeyHasParty(const QString &letter)
{
    const QString l = letter.trimmed().toUpper();
    return l != QLatin1String("I") && l != QLatin1String("T");
}

QString mailFileBase(const QString &kindCode, const QString &number)
{
    QString base;
    // isLetterOrNumber() also accepts accented and non-Latin letters, so the test below 128 limits
    // the name to ASCII. FTVE with number "12/A" gives "FTVE12A".
    for (const QChar c : kindCode + number)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_')
            base += c;
    return base;
}

namespace
{

QString queueFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
}

} // namespace

int openMailQueue()
{
    QString file = queueFile();
    ConnectionPtr connection;
    db::RecordsetPtr queue;
    // TOP(0) makes the server check the table and the column without reading a row.
    const int result =
        ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(0) SQZ FROM tbMail"), connection, queue);
    closeIfOpen(connection);
    return result;
}

int writeMailQueue(const MailQueueEntry &entry)
{
    QString file = queueFile();
    ConnectionPtr connection;
    db::RecordsetPtr queue;
    if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(0) SQZ FROM tbMail"), connection, queue) != 0)
        return -1;
    // Closes the connection on each way out of the function, exceptions included. It is declared
    // after the connection it refers to, so it is destroyed first.
    struct Closing {
        ConnectionPtr &c;
        ~Closing() { closeIfOpen(c); }
    } closing{connection};

    QString condition = QStringLiteral(" WHERE TIPO_DOC = ? AND NUMDOC = ?");
    QVariantList key{entry.kindCode, entry.number};
    if (mailKeyHasParty(entry.letter)) {
        condition += QStringLiteral(" AND CODICE_CF = ?");
        key << entry.party;
    }
    // A first mailing adds the row committed and then locks it like a reprint: two stations
    // that mail the same document meet on that one row (the unique index refuses a second)
    // and on its lock.
    int result = -1;
    // Set when the lock is taken and handed back when it is released, so it must outlive both
    // calls.
    short lockFlag = 0;
    const bool done = atRoutineBoundaryCatching<std::exception>(
        QStringLiteral("Sect. ElabPrvw() - 4. Seek E-mail: ") + entry.kindCode + u'-' + entry.number, [&] {
            const db::RecordsetPtr found =
                connection->OpenRecordset(QStringLiteral("SELECT SQZ FROM tbMail") + condition, key);
            if (found->Eof()) {
                // A failed insert is not final: the locked read below finds the row if another
                // station added it, and otherwise ends with -1.
                try {
                    connection->Execute(
                        QStringLiteral("INSERT INTO tbMail (RUN, TIPO_DOC, NUMDOC, CODICE_CF) VALUES (1, ?, ?, ?)"),
                        {entry.kindCode, entry.number, entry.party});
                } catch (const std::exception &) {
                    // another station added it meanwhile: its lock decides below
                }
            }
            found->Close();
            db::RecordsetPtr locked;
            if (BlockRdAdoXX(connection, locked, QStringLiteral("SELECT * FROM tbMail") + condition, lockFlag, key) !=
                0)
                return;
            // With no row to fill, the lock is still released before leaving, and the result stays
            // -1.
            if (locked->Eof()) {
                SBlockRdAdoXX(0, nullptr, locked, QString(), lockFlag);
                return;
            }
            (*locked)[QStringLiteral("RUN")].setValue(1);
            (*locked)[QStringLiteral("CODICE_CF")].setValue(entry.party);
            (*locked)[QStringLiteral("NOMIN_CF")].setValue(entry.partyName);
            (*locked)[QStringLiteral("TIPO_DOC")].setValue(entry.kindCode);
            (*locked)[QStringLiteral("NUMDOC")].setValue(entry.number);
            (*locked)[QStringLiteral("DATADOC")].setValue(entry.date);
            (*locked)[QStringLiteral("EMAIL")].setValue(entry.email.left(60).trimmed());
            // Without a template, OGGETTO and NOTE keep what the row held from an earlier mailing.
            if (entry.hasTemplate) {
                (*locked)[QStringLiteral("OGGETTO")].setValue(entry.subject.trimmed());
                (*locked)[QStringLiteral("NOTE")].setValue(entry.note);
            }
            // The release decides the outcome: 0 reaches the caller only when this call returns
            // it.
            result = SBlockRdAdoXX(0, nullptr, locked, QString(), lockFlag);
        });
    // An exception can leave the lock's transaction open, so it is rolled back here, before the
    // guard closes the connection.
    if (!done && connection && connection->inTransaction())
        connection->RollbackTrans();
    return done ? result : -1;
}
