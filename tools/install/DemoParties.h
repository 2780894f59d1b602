#pragma once
// The demonstration company's customers and suppliers: fifty customers and twenty suppliers
// with invented names on real municipalities, fiscal codes and VAT numbers computed from
// invented data, payment terms, credit lines, open instalments, transport documents, orders
// and suspended movements, so that the party search and the schedule window show real cases.
// Installed with the demo option only; a table that already holds as many parties is left
// alone, so a second run adds nothing.

#include <QDate>
#include <QList>
#include <QString>

namespace db
{
class Session;
}

struct DemoPartySessions {
    db::Session *clienti;  // CLIENTI of company 001
    db::Session *anni;     // ANNI (open instalments)
    db::Session *bolle;    // BOLLE (transport documents)
    db::Session *moviment; // MOVIMENT (orders, warehouse movements)
    db::Session *varie;    // VARIE (payment terms)
};

// `municipalitiesFile`: the TSV of data/demo/parties. `years`: the per-year tables to fill.
void seedDemoParties(const DemoPartySessions &sessions, const QString &municipalitiesFile, const QList<int> &years);

// The fiscal code of an invented person (surname, name, birth date, sex "M"/"F", cadastral
// code of the birth municipality), with its check letter.
QString demoFiscalCode(const QString &surname, const QString &name, const QDate &birth, const QString &sex,
                       const QString &cadastral);
// A VAT number: seven digits of the company number, the three-digit office code and the
// check digit.
QString demoVatNumber(int companyNumber, int office);
