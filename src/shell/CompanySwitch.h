#pragma once
// The parts of a company switch (the configuration window's company combo) that are worked
// out apart from the globals: the new company's folders, the working date moved into its
// last year, the opening of its databases, and the state of the company in use, kept so
// that a switch that fails after the globals began to change puts everything back. The
// globals change only once the new company's databases opened (all or nothing).

#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "shell/RicavaVariabXX.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

class PrincTesor;

// The data drive and the three folders that follow it.
struct CompanyFolders {
    QString UnitaDati;
    QString PathZavro;
    QString PathAltro;
    QString PathDitta;

    // The folders of the globals, and the same put into the globals.
    static CompanyFolders current();
    void apply() const;
    bool operator==(const CompanyFolders &) const = default;
};

// The folders of the company with the three-digit code `code`, reached from `current`:
// when `rete` is not blank and its first letter is a drive that holds the program
// (\DoderI\Zavro.Exe), the data drive and the folders move to that drive; otherwise they
// stay. The company folder is PathZavro & "DITTE\DITTA" & code & "\".
CompanyFolders foldersOfCompany(const CompanyFolders &current, const QString &code, const QString &rete);

// The working date (six digits: day, month and two-digit year; month first when
// `monthFirst`) with the two-digit year of `year`: day and month stay, except that 29
// February in a year without it becomes 28 February.
QString workingDateInYear(const QString &workingDate, int year, bool monthFirst);

// The two databases the configuration window binds, opened on a company folder: the
// settings row (CONTAB.mdf) and the years (ANNI.mdf), with the connection string and the
// statement each data control keeps.
struct CompanyDatabases {
    db::RecordsetPtr settings;
    QString settingsConnection;
    db::RecordsetPtr years;
    QString yearsConnection;
    // The newest year of the company (its last ANNO).
    int lastYear = 0;

    static const QString settingsStatement; // "SELECT * FROM tbTConf"
    static const QString yearsStatement;    // "SELECT * FROM tbAnni ORDER BY ANNO"
};

// Opens the company's databases in `companyFolder` and checks that what the switch and the
// option loader read is there (a settings row, at least one year, the option rows of its
// ANNI.mdf). False, with `problem` saying what is missing, when anything failed; errors of
// the data layer have been reported by it.
bool openCompanyDatabases(const QString &companyFolder, CompanyDatabases &databases, QString &problem);

// What a company switch changes in the globals and on the main window, kept aside so that
// it can be put back.
class CompanyState
{
public:
    static CompanyState current(PrincTesor *main);
    void restore(PrincTesor *main) const;

private:
    CompanyFolders folders_;
    QString dataLavoro_;
    QString annoTab_;
    QString nomeDitta_;
    std::array<QString, 10> elencoAnni_;
    CompanyOptionValues options_;
    CurrencyGlobals currency_;
    QStringList panels_; // the captions of SB1 to SB4
    QColor backColor_;
};
