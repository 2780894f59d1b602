#pragma once
// "Altro": three extra procedures with their menu texts and program paths, the extra
// conditions of the article, bill-of-materials and customer/supplier lists, and the backup
// procedure, in the company settings row that the configuration window hands over
// (DatConf1). Opened by the configuration window's "Other"; modal, hides instead of closing
// (SettingsDialog).
//
// The conditions and program paths decide what statements and programs run on every
// workstation: only ADMIN and SERVICE may change them (the boxes are read-only for anyone
// else); a condition is saved only when it is one well-formed condition on the table it
// filters (StoredCondition.h) that the table accepts, a program path only when it names an
// existing executable file (the program is started with an argument list, never through a
// shell). A refused text gives its message and the box gets the stored value back. The
// parties' condition and the backup procedure take effect from the company's tbConf1
// (ANNI.mdf), where they are written too as soon as they are accepted.

#include "shell/SettingsDialog.h"

#include "ui_frmCtConfA.h"
#include <QString>
#include <QStringList>

namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

// The form's controls:
//   MaskEdBox84: "Voce di Menu" 1 (PRODUZM1)
//   MaskEdBox86: PRODUZM2
//   MaskEdBox88: PRODUZM3
//   MaskEdBox85: "Path di procedura" 1 (PRODUZ1)
//   MaskEdBox87: PRODUZ2
//   MaskEdBox89: PRODUZ3
//   Text4: QRYINTEGRART: "WHERE …" after "SELECT * FROM tbArticoli"
//   Text5: QRYINTEGRDIST: "WHERE …" after "SELECT * FROM tbDist"
//   Text6: QRYINTEGRCF: the condition after "… tbClienti/tbFornitori WHERE"
//   Text2: SALVATAG: the backup procedure
class frmCtConfA : public SettingsDialog, public Ui::frmCtConfAForm
{
    Q_OBJECT
public:
    explicit frmCtConfA(QWidget *parent = nullptr);
    ~frmCtConfA() override;

    // True when the logged-in user may change the conditions and program paths.
    static bool editsProgramSettings();
    // True when the text names an existing executable file (an empty text clears the
    // procedure and is accepted); arguments after the program are allowed.
    static bool isProgramPath(const QString &text);

    // The checks run when a box is left (public so that they can be driven).
    void ProgramPath_Validate(ui::MaskEdBox *box, bool &cancel);
    void Condition_Validate(ui::MaskEdBox *box, bool &cancel);

private:
    struct ConditionTarget {
        QString file;       // company database
        QStringList tables; // the tables it filters
        bool whereClause;   // the text begins with WHERE
    };
    ConditionTarget targetOf(const ui::MaskEdBox *box) const;
    // Puts the stored value back into a refused box.
    void restoreStored(ui::MaskEdBox *box);
    // The changed box may be changed by this user; tells and restores otherwise.
    bool changeAllowed(ui::MaskEdBox *box);
    // An accepted parties' condition (Text6) or backup procedure (Text2) is written into
    // the company's tbConf1 as well, which start-up and the backup read.
    void keepWhereItTakesEffect(ui::MaskEdBox *box);
};
