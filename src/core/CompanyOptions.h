#pragma once
// Loading the chosen company's options into the shared globals: the company and year
// options of tbConf and tbConf1 (the company's ANNI.mdf) and the company header tbTConf
// (its CONTAB.mdf). Every option goes back to its default first, so that a null column or a
// failed read never leaves the previous company's value in place. The login and the change
// of company load them here; the main window's own part (its colour and status panels) is
// dressed by the caller from the company header.

#include "core/DataAccess.h"

#include <QString>
#include <functional>
#include <memory>

struct Globals;

// The options of the company folder `PathDitta`. The step text is overwritten with each
// step. `connectionState` comes back -1 while the ANNI.mdf connection is open, 0 once
// closed, 1 when the tbTConf row was opened and is left open on `connection` and `recordset`
// for the caller (who reads the company name and closes it). `recordset` receives tbConf and
// then tbTConf, `recordset1` tbConf1. `dressMainWindow`, when given, is called with the
// tbTConf row once its options are in. A failure is shown in the options' error box.
void loadCompanyOptions(QString &stepText, int &connectionState, ConnectionPtr &connection, db::RecordsetPtr &recordset,
                        db::RecordsetPtr &recordset1,
                        const std::function<void(db::Recordset &companyHeader)> &dressMainWindow = {});

// Puts every company option back to its default.
void resetCompanyOptions();

// The company options as they stand in the globals, kept aside so that a company switch that
// fails after the new company's options were loaded can put the previous ones back.
class CompanyOptionValues
{
public:
    // Takes the options of the globals.
    static CompanyOptionValues current();
    // Puts them back into the globals.
    void restore() const;

private:
    std::shared_ptr<const Globals> values_;
};
