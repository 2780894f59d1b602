#pragma once
// What the jobs window's print choice runs: for the option chosen in the print-choice dialog,
// on the list or on the card of jobs or quotes, the report with its tables, formulas,
// parameters and selection, or the job's designed layout, the text listing or the delivery
// slips. Typed codes become numbers in the selection; typed texts (notes, states,
// departments) travel as report parameters, never inside a formula.

#include <QDate>
#include <QString>
#include <QStringList>

struct JobPrintRequest {
    bool quote = false;
    bool card = false;
    int option = 1;      // 1 … 10
    bool check1 = false; // the operators list's variant
    QString fromDate;    // typed as dd/mm/yy, mm/dd/yy when monthFirst ("" none)
    QString toDate;
    bool monthFirst = false; // the user types dates month first ("US")
    QString mainCode;        // MaskEdBox5: the customer for option 1, otherwise the work centre
    QString customerCode;    // Text2
    QString operatorCode;    // Text3
    QString department;      // MaskEdBox6
    int runChoice = -1;      // Combo1 on the card: 0 "No", 1 "Sì" (-1 none)
    QString state;           // Combo1 on the list, for option 6
    QString group;           // the window's "Gruppo"
    int jobNumber = 0;       // the job on the card
    QString year;            // two digits
    QString notes;           // the job's notes, for the header-and-notes prints
    QString descriptionCaption, productCaption, quantityCaption, cardTitle, quoteTitle;
};

struct JobPrintChoice {
    enum Kind { Report, Layout, Listing, DeliverySlips, ListReport };
    Kind kind = Report;
    QString report; // without ".rpt"
    QString letter; // Layout: "C" or "M"
    QStringList tables;
    QStringList formulas;   // "Name+'text'" or "Name+Date(y,m,d)"
    QStringList parameters; // "Name+value"
    QString selection;
};

JobPrintChoice chooseJobPrint(const JobPrintRequest &request);

// The notes as the reports take them: each line cut to 50 characters, the lines joined with
// blanks, in up to four values of 254 characters; the rest is dropped.
QStringList jobNoteChunks(const QString &notes);

// The date of a typed box, read day first or month first as the user types dates; an empty or
// unreadable box is the zero date (30/12/1899).
QDate jobPrintDate(const QString &typed, bool monthFirst);
