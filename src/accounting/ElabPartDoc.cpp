/*
 * Turns the current record of a document into a filter on open items and passes it to the main
 * window. openItemsCondition adds each placeholder and its value in step, because they are matched
 * by position alone; ElabPartDoc then calls the view by its method name.
 */
#include "accounting/ElabPartDoc.h"

#include "accounting/engine/GestCausCont.h"
#include "core/GlobalWindows.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/ControlError.h"

#include <QMetaObject>
#include <QWidget>

QString openItemsCondition(const db::RecordsetPtr &document, const QString &callerCode, QVariantList &values,
                           QString &partyTable)
{
    const QString suffix = document->value(QStringLiteral("NUMEROBIS")).toString().trimmed();
    const double causal = GestCausCont(callerCode, QString(), QStringLiteral("-"), document);
    QString condition = QStringLiteral(" AND CODICE_CF = ? AND NUMDOC = ?");
    values = {document->value(QStringLiteral("CODICE_CF")), document->value(QStringLiteral("NUMERO"))};
    // A blank suffix adds no condition, so the filter has four values; with suffix "A" it has
    // five, the suffix third. Trimming serves this test only: the value bound is the stored text.
    if (!suffix.isEmpty()) {
        condition += QStringLiteral(" AND NUMEROBIS = ?");
        values << document->value(QStringLiteral("NUMEROBIS")).toString();
    }
    condition += QStringLiteral(" AND DATADOC = ? AND NUMCAUS = ?");
    values << document->value(QStringLiteral("DATA")).toString() << causal;
    partyTable = callerCode == QLatin1String("11") ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
    return condition;
}

void ElabPartDoc(const db::RecordsetPtr &document, const QString &callerCode)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabPartDoc()"), [&] {
        QVariantList values;
        QString partyTable;
        const QString condition = openItemsCondition(document, callerCode, values, partyTable);
        // invokeMethod matches the name and the argument types at run time and merely returns
        // false when nothing fits. That false is turned into an exception, so the failure reaches
        // the error box.
        QWidget *main = GWindows().Finestre.Item(QStringLiteral("Zero"));
        // the view is called by name, as the main window offers it (or not)
        if (!QMetaObject::invokeMethod(main, "ElabPartt", Q_ARG(QString, condition), Q_ARG(QVariantList, values),
                                       Q_ARG(QString, partyTable), Q_ARG(int, 3)))
            throw ui::ControlError(438, QStringLiteral("Object doesn't support this property or method"));
    });
}
