#pragma once
// The orphan clean-up of a company: rows whose master row is gone (article data without an
// article, branches and e-mail rows without their customer or supplier, last sale prices of
// vanished customers, document rows without a header), and the task monitor's list emptied.

#include <QString>
#include <functional>

// `scope` is the text naming one catalogue file ("clienti.mdf": only the customer and supplier
// section runs) or blank (every section: ARTICOLI, CLIENTI, MOVIMENT and DITTE). `showSection`
// receives the section text of each delete ("[…ARTICOLI.mdf - tbCodAlt]"). A delete that
// fails is reported in its box and the next one follows; a catalogue that cannot be opened
// ends the clean-up. A table the catalogue does not have is passed over. A scope without
// ".MDF" ends in the error box "Sect. VerifOrfani()" and deletes nothing. False when the
// clean-up ended early.
bool VerifOrfani(const QString &scope, const std::function<void(const QString &)> &showSection = {});
