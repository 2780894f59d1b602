#pragma once
// The forecast rebuild ("Importa Flussi"): the forecast movements of one treasury year
// (`tbTesor<yy>` rows with IMPFLUS = 1) are replaced by movements computed from the
// documents that have not yet become money: open customer and supplier orders, quotes, the
// open instalments of the customer and supplier schedules, supplier credit notes, transport
// documents not yet invoiced and jobs.
//
// The whole rebuild is one transaction of the year's movements: the old forecast is
// deleted and the new one written together, so a run that fails anywhere (a source that
// cannot be read, a forecast movement that another user holds under an edit lock) leaves
// the old forecast as it was. Each movement takes the collection bank of its own document
// when the document names one that exists, else the window's bank (the company's default
// bank when the window stands on none).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>

// The sources chosen in the settings window, by its check boxes.
struct ForecastSources {
    bool customerOrders = false;      // Check1 "Ordini Cliente"
    bool supplierOrders = false;      // Check2 "Ordini Fornitore"
    bool quotes = false;              // Check3 "Preventivi"
    bool customerSchedule = true;     // Check4 "Incassi"
    bool supplierSchedule = true;     // Check5 "Pagamenti"
    bool customerCreditNotes = false; // Check6 "Note Accredito Cliente": with the customer schedule
    bool supplierCreditNotes = false; // Check7 "Note Accredito Fornitori"
    bool supplierDeliveries = false;  // Check8 transport documents "da Fornitore"
    bool customerDeliveries = false;  // Check9 transport documents "a Cliente"
    bool jobs = false;                // Check10 "Commesse Cliente"
    bool jobInstalmentsOnly = false;  // Check11 "da solo scadenzario": the jobs' instalments
};

// The settings row `tbTImpFlus` (CONTAB): per source a treasury causal and a classification;
// 0 means the source's own default.
struct ForecastSettings {
    int OCCAUS = 0, OCCLAS = 0; // customer orders
    int OFCAUS = 0, OFCLAS = 0; // supplier orders
    int PRCAUS = 0, PRCLAS = 0; // quotes
    int CMCAUS = 0, CMCLAS = 0; // jobs
    int DCCAUS = 0, DCCLAS = 0; // transport documents to customers
    int DFCAUS = 0, DFCLAS = 0; // transport documents from suppliers
    int INCAUS = 0, INCLAS = 0; // customer schedule rows of 0 or more
    int PACAUS = 0, PACLAS = 0; // supplier schedule rows
    int NCCAUS = 0, NCCLAS = 0; // customer schedule rows below 0
    int NFCAUS = 0, NFCLAS = 0; // supplier credit notes

    // The company's settings row (all 0 when the table holds none). Throws on a read error.
    static ForecastSettings read();
};

// The source rows processed, per item of the summary (not the movements written): 1 customer
// orders, 2 supplier orders, 3 quotes, 4 jobs, 5 customer schedule rows, 6 supplier schedule
// rows, 7 customer credit-note instalments, 8 supplier credit notes, 9 transport documents to
// customers, 10 transport documents from suppliers.
struct ForecastSummary {
    std::array<int, 10> items{};
    int movements = 0; // movements written

    int item(int number) const { return items[number - 1]; }
    // Message 575, then "1." and the first count … " 5." and the fifth, a line break, " 6." …
    // " 10.".
    QString text() const;
};

struct ForecastRequest {
    QString year; // the two-digit year of the movements' table (the window's year list)
    ForecastSources sources;
    ForecastSettings settings;
    // RIFBANCA of the bank the window stands on; Null: the company's default (tbConf.RIFBANCA).
    QVariant bank;
    // Told after each source that was read: the progress from 20 (the run's start) towards
    // 100, 10 further for each source, at most 100 (none: nobody is told).
    std::function<void(int)> progress;
};

// The columns a forecast movement is written with, in the order of its values: IMPFLUS
// (always 1) and the movement's own; a receipt leaves USCITA Null and a payment ENTRATA.
const QStringList &forecastMovementColumns();

// The rebuild itself, without any box: returns the counts; throws when it fails, after
// rolling the whole rebuild back (the old forecast stays).
ForecastSummary rebuildForecast(const ForecastRequest &request);

// The rebuild with its reports: a forecast movement held by another user gives the lock box
// naming the holder, any other failure the error box; nothing is written then. 0 when the
// rebuild was committed (`summary` holds its counts), -1 otherwise.
int ElabImpFlus(const ForecastRequest &request, ForecastSummary &summary);
