#pragma once
// The attachments of a job's or quote's rows printed behind their labels ("Stampa Allegato"):
// pictures drawn over a whole page, PDF files sent to the printer (with front and back
// printing, their pictures converted before the run into a folder of the run's own) and Word
// documents printed by the office program.

#include "printing/engine/LabelAttachments.h"

#include <functional>

struct LabelRecord;
namespace db
{
class Connection;
}

class LabelRowAttachments
{
public:
    // `pause` asks message 215 (false: stop); null without the pause.
    LabelRowAttachments(db::Connection &document, const QString &rowsTable, const QVariant &numeroDoc, bool duplex,
                        std::function<bool()> pause);

    // Before the records, with front and back printing: the document's PDF attachments turned
    // into pictures. False stops the run (a path that cannot be made, a conversion that fails,
    // a No at a pause).
    bool prepare(const std::function<void(const QString &)> &step);
    // After a row's label: its first attachment. False ends the run's records.
    bool printAfter(const LabelRecord &record, const std::function<void(const QString &)> &step);

private:
    LabelAttachments attachments_;
    bool duplex_;
    std::function<bool()> pause_;
};
