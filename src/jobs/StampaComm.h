#pragma once
// The print command of the jobs window ("Stampa", F8): the print-choice dialog with the
// options of jobs or quotes, on the list or on the card, then the chosen print: the job or
// quote on its designed layout ("C", "M"), the delivery slips of the listed jobs ("U"), the
// text listing of the listed documents. The report prints of the other options are not
// defined yet and answer that they are not available.

class frmComm;

void StampaComm(frmComm &window);
