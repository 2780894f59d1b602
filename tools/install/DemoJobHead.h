#pragma once
// A demonstration job's head as its loader writes it: its description, its date (ddmmyy, as
// the job windows store it before a US installation turns it month first) and its customer's
// code (null for a job without a customer). An upgrade tells the jobs the installation
// shipped from those the office made by these.

#include <QString>
#include <QVariant>

struct DemoJobHead {
    QString description;
    QString date;
    QVariant customer;
};
