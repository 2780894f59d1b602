#pragma once
// The envelope print: a party's address on an envelope layout of the family "B", with a
// reference person, the company logo and the envelope's background picture, all placed at
// the envelope's offset (XBUSTA columns, YBUSTA lines) on the page.
//
// The call runs twice: the first call (mode 0) only shows and fills the caller's reference
// list; the caller calls again (mode 1) once the user has chosen. Mode 2 takes the address
// from the party-data companion window (registered as "Duecento"); a mode above 2 prints
// directly (above 3 without the print dialog). Envelopes are never mailed.

#include <QString>

class QComboBox;
namespace ui
{
class DataControl;
}

// `party` stands on the party (its CODICE keys the re-read); `partyTable` is "tbClienti" or
// "tbFornitori" (any other name prints nothing). `mode` comes back as the next call needs it.
void StampBusta(short &mode, short layoutNumber, ui::DataControl *party, const QString &partyTable,
                QComboBox *references);
