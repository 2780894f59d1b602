/*
 * Removes or copies a custom print, whose `tbStamp` row and `tbStampp` rows are tied together by
 * NUMERO. Copying runs in a fixed order: insert the definition, read back its number, rename it,
 * then insert the conditions under that number.
 */
#include "printing/CustomPrintStore.h"

#include "platform/db/OwnTransaction.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <stdexcept>

namespace
{

constexpr int nameLength = 40;

// NUMERO is left out on purpose: the copy gets a number of its own. A column missing from this
// list is not carried over to the copy.
const QStringList &definitionColumns()
{
    static const QStringList columns{QStringLiteral("NOME"),   QStringLiteral("FILERPT"),   QStringLiteral("DATA1"),
                                     QStringLiteral("DATA2"),  QStringLiteral("TIPOSW"),    QStringLiteral("TIPOMOD"),
                                     QStringLiteral("SCHEDA"), QStringLiteral("NOSTMPPRS"), QStringLiteral("DATESTAMP"),
                                     QStringLiteral("RICNOM"), QStringLiteral("RICAG"),     QStringLiteral("RICEST")};
    return columns;
}

// The order here serves both the reading of values and the INSERT. These seven names plus NUMERO
// make its eight placeholders, so adding a name means adding a question mark there.
const QStringList &conditionColumns()
{
    static const QStringList columns{QStringLiteral("TIPO"),    QStringLiteral("VALORE"), QStringLiteral("TBFILE"),
                                     QStringLiteral("TBFILE1"), QStringLiteral("ANNO"),   QStringLiteral("VALORE1"),
                                     QStringLiteral("TIPO1")};
    return columns;
}

} // namespace

QString duplicateName(const QString &name, int number)
{
    const QString suffix = QStringLiteral(" (") + QString::number(number) + u')';
    // With number 125 the suffix " (125)" takes 6 characters, so at most 34 of the trimmed name
    // remain. A negative length would make left() return the whole name, hence the floor of 0.
    return name.trimmed().left(qMax(0, nameLength - int(suffix.size()))) + suffix;
}

void CancStampa(db::Connection &connection, int numero)
{
    db::inOwnTransaction(connection, [&] {
        // the definition first: a definition held on another detail tab stops here
        connection.Execute(QStringLiteral("DELETE FROM tbStamp WHERE NUMERO = ?"), {numero});
        connection.Execute(QStringLiteral("DELETE FROM tbStampp WHERE NUMERO = ?"), {numero});
    });
}

int DuplicaStampa(db::Connection &connection, int numero)
{
    return db::inOwnTransaction(connection, [&]() -> int {
        db::Recordset source;
        source.Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMERO = ?"), connection, db::adOpenForwardOnly,
                    db::adLockReadOnly, {numero});
        if (source.Eof())
            throw std::runtime_error("The custom print to duplicate no longer exists");
        db::Recordset copy;
        // TOP(0) fetches no rows but brings the column layout that AddNew fills.
        copy.Open(QStringLiteral("SELECT TOP(0) * FROM tbStamp"), connection, db::adOpenKeyset, db::adLockOptimistic);
        copy.AddNew();
        for (const QString &column : definitionColumns())
            copy[column].setValue(source.value(column));
        copy.Update();
        // Read only after Update, when the new row has been stored.
        const int number = copy.value(QStringLiteral("NUMERO")).toInt();
        const QString name = source.value(QStringLiteral("NOME")).toString();
        source.Close();
        copy.Close();
        // The name contains the number, so it can be written only in a second step.
        connection.Execute(QStringLiteral("UPDATE tbStamp SET NOME = ? WHERE NUMERO = ?"),
                           {duplicateName(name, number), number});

        db::Recordset conditions;
        conditions.Open(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ? ORDER BY SQZ"), connection,
                        db::adOpenForwardOnly, db::adLockReadOnly, {numero});
        // The conditions are buffered and the recordset closed before the first INSERT, so reading
        // and writing `tbStampp` do not overlap on this connection.
        QList<QVariantList> rows;
        while (!conditions.Eof()) {
            QVariantList values;
            for (const QString &column : conditionColumns())
                values << conditions.value(column);
            rows << values;
            conditions.MoveNext();
        }
        conditions.Close();
        const QString insert = QStringLiteral("INSERT INTO tbStampp (NUMERO, ") + conditionColumns().join(u',') +
                               QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (QVariantList values : rows) {
            values.prepend(number);
            connection.Execute(insert, values);
        }
        return number;
    });
}
