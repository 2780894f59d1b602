#pragma once
// The demonstration company's journal: its bank sub-accounts linked to the demonstration
// bank accounts, and a few entries posted through the journal posting of the program as the
// job fulfilment posts them: a sales invoice (header, protocol and causal lines), a
// customer's collection on the first bank and a supplier's payment on the second, which the
// treasury engine turns into bank movements ("Movimenti Tesoreria" shows them). Installed
// with the demo option only, after the bank accounts and the parties, into the last year.

#include <QString>
#include <memory>

namespace db
{
class Session;
}
struct Globals;

// The program's globals as the journal posting needs them to post into the installation just
// made (its server line, data drive and company 001, user ADMIN, the catalogue of messages
// loaded, `year` the working year); the installer's own globals come back at the end.
class DemoPostingScope
{
public:
    DemoPostingScope(const QString &dataSource, const QString &dataDrive, int year);
    ~DemoPostingScope();
    DemoPostingScope(const DemoPostingScope &) = delete;
    DemoPostingScope &operator=(const DemoPostingScope &) = delete;

    QString yy; // the two-digit year suffix

private:
    std::unique_ptr<Globals> saved_;
};

// `dataSource`: the installation's server line; `dataDrive`: its data drive letter;
// `year`: the four-digit year posted into.
void seedDemoPostings(db::Session &contab, const QString &dataSource, const QString &dataDrive, int year);

// The open items of the demonstration company's customer and supplier (code 1 of each), in
// `anni`, as the journal of `year` leaves them: last year's invoice of each, one instalment
// settled by the collection (or the payment) of March and one still open, due before the
// working day of mid-March (overdue); the March sales invoice in two instalments and its
// credit note, and the March purchase invoice, due later (not yet due).
void seedDemoOpenItems(db::Session &anni, db::Session &clienti, int year);
