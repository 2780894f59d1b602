#pragma once
// The product sheet's explosion button: the job's product is chosen among the articles with a
// bill of materials, with the quantity required, and its bill is exploded into the job's
// lines (JobBomExplosion). The questions come first; the lines are written in one
// transaction, and only then do the product, its quantity, pieces and unit price go into the
// job's header and notes row. Closing the picker without a choice offers to remove the product.

class frmCommSP;

void EsplodiDistinta(frmCommSP &sheet);
