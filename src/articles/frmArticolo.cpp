/*
 * Shows one article's card modally and then gives back what it took to do so. ApriArticolo and
 * ApriArticoloMat both run openArticleCard, which uses the given recordset or reads one itself,
 * fills the layout's lists, binds the record to DatArticol, waits in showModal and then releases.
 * Leaving by toolbar, Escape or title bar goes through leave(), which hides the dialog instead of
 * closing it, so showModal returns and the caller still has the window and its controls.
 */
#include "articles/frmArticolo.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The function lives in a local static, so setModalRunner and showModal share one object that
// exists from the first use. It is empty until a runner is set.
std::function<void(frmArticolo &)> &articoloRunner()
{
    static std::function<void(frmArticolo &)> r;
    return r;
}

// The card of either layout, step by step; every step after the first failure still runs the
// release, so that the lock is let go and the connection closed.
void openArticleCard(frmArticolo &w, const db::RecordsetPtr &given, const QVariant &number, short enabled,
                     bool materials)
{
    PendingError error;
    ConnectionPtr connection, categories, appearances, stuffs;
    // A recordset handed in is used as it is: it is neither locked nor closed here, because
    // lockFlag stays 0 and connection stays null.
    db::RecordsetPtr article = given, opened;
    short lockFlag = 0;
    try {
        ui::setMousePointerHourglass();
        w.setWindowTitle(DizionMsg(materials ? 1301 : 1584) + (materials ? QString() : QStringLiteral(", ...")));
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        if (!article) {
            // For -1 the number is not used: the statement returns no row, only an open recordset
            // without an article in it.
            const QString statement = enabled == -1 ? QStringLiteral("SELECT TOP(0) NUMERO FROM tbArticoli")
                                                    : QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?");
            const QVariantList values = enabled == -1 ? QVariantList() : QVariantList{number};
            if (ApriDBAdo(&w, nullptr, articoli, statement, connection, article, values) != 0)
                throw std::runtime_error("The article could not be read.");
            // An empty result is expected for -1 and is therefore not tested. For the other values
            // it means that the number does not exist, and the card is not shown.
            if (enabled != -1 && (article->Eof() || article->Bof())) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(253), ui::vbInformation, zavroTitle);
                return;
            }
            // an article to change is held under its lock while the card is open
            if (enabled != 0 && enabled != -1 && BlockRdAdoXX(connection, article, statement, lockFlag, values) != 0)
                throw std::runtime_error("The article is held by another workstation.");
        }
        if (materials) {
            DizionCmbBx(150, 1, w.Combo3, -1);
            DizionCmbBx(91, 1, w.Combo6, -1);
            // The first entry is chosen, or none (-1) when the list came back empty.
            w.Combo6->setCurrentIndex(w.Combo6->count() > 0 ? 0 : -1);
            DizionCmbBx(155, 1, w.Combo1, -1);
            DizionCmbBx(155, 1, w.Combo2, -1);
            // The tests run from left to right, and each protects the next: the field is looked up
            // only on a current record, and its value is read only if the recordset has that
            // column. A given recordset may lack ASSIEME; it then counts as no assembly.
            const bool assembly = article && !article->Eof() && !article->Bof() &&
                                  article->fields().indexOf(QStringLiteral("ASSIEME")) >= 0 &&
                                  article->value(QStringLiteral("ASSIEME")).toInt() != 0;
            w.Check4->setToolTip(DizionMsg(assembly ? 1296 : 1295));
            // the production flag belongs to the family's production option, which this program
            // does not have: it stays off
            w.Check2->setEnabled(false);
            // The second list is opened only if the first one succeeded. A failure of either
            // throws, which skips showing the card and goes on to the release.
            if (ApriDBAdo(&w, w.DatAspM, varie, QStringLiteral("SELECT * FROM tbAspMerc ORDER BY TIPO"), appearances,
                          opened) != 0 ||
                ApriDBAdo(&w, w.DatMat, varie, QStringLiteral("SELECT * FROM tbMateriali ORDER BY XXX"), stuffs,
                          opened) != 0)
                throw std::runtime_error("The materials lists could not be read.");
        } else if (ApriDBAdo(&w, w.DatCateg, varie,
                             QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL AND "
                                            "RTrim(SOTTOCATEGORIA) <> '' ORDER BY XXX"),
                             categories, opened) != 0) {
            throw std::runtime_error("The categories could not be read.");
        }
        // From here the boxes bound to DatArticol have a record behind them, so this must come
        // before the card is shown.
        w.DatArticol->setRecordset(article);
        if (enabled != -1)
            for (QWidget *x : w.findChildren<QWidget *>()) {
                const QString name = x->objectName();
                // Labels are recognised by the prefix of their object name. The toolbar and
                // everything inside it are skipped so that Uscita still works on a card opened
                // with 0.
                if (name.startsWith(QLatin1String("Label")) || x == w.ActiveBar31 || w.ActiveBar31->isAncestorOf(x))
                    continue;
                // In this layout Check2 must be skipped, or the loop would enable it again after
                // it was switched off above. Data controls and frames keep their state too.
                if (materials &&
                    (qobject_cast<ui::DataControl *>(x) || x == w.Check2 || name.startsWith(QLatin1String("Frame"))))
                    continue;
                x->setEnabled(enabled != 0);
            }
        ui::setMousePointerDefault();
        // This returns once the card is hidden. Everything below depends on that, since the lock
        // and the connection are needed while the user is editing.
        w.showModal();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    // the release, also after an error
    try {
        // A lock is released only if one was taken. The condition names the row by its number, for
        // example "NUMERO = 125". The separate try block keeps a failure here from skipping the
        // steps that follow.
        if (lockFlag != 0) {
            db::RecordsetPtr none;
            SBlockRdAdoXX(0, none, article, QStringLiteral("NUMERO = ") + number.toString(), lockFlag);
        }
    } catch (const std::exception &e) {
        // The first error wins: a failed release does not hide the reason the card failed.
        if (!error.isSet())
            error = PendingError::from(e);
    }
    // The data control lets go of the record before the connection under it is closed.
    w.DatArticol->setRecordset(nullptr);
    if (connection)
        connection->Close();
    ui::setMousePointerDefault();
    MsgErrore0(error);
    w.hide();
}

} // namespace

frmArticolo::frmArticolo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArticolo"));
    setWindowTitle(QStringLiteral("Anagrafica Articoli"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            leave();
    });
    outer->addWidget(ActiveBar31);
    // These are created before the boxes, because each box takes DatArticol as its data source and
    // the pointer has no value until this loop has run.
    for (auto [control, name] : {std::pair{&DatArticol, "DatArticol"}, std::pair{&DatCateg, "DatCateg"},
                                 std::pair{&DatAspM, "DatAspM"}, std::pair{&DatMat, "DatMat"}}) {
        *control = new ui::DataControl(this);
        (*control)->setObjectName(QString::fromLatin1(name));
        (*control)->hide();
    }
    auto *g = new QGridLayout;
    outer->addLayout(g);
    const char *const fields[][2] = {{"CODICE", "Codice"},
                                     {"DESCRIZION", "Descrizione"},
                                     {"UNITA_MIS1", "U.M."},
                                     {"PREZZ_VEN1", "Prezzo"},
                                     {"NOTE", "Note"}};
    int r = 0;
    // Each field gives one grid row and two object names, for example LabelCODICE and MaskCODICE.
    // The "Label" prefix matters: openArticleCard uses it to leave captions enabled.
    for (const auto &f : fields) {
        auto *label = new QLabel(QString::fromUtf8(f[1]), this);
        label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(f[0]));
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QStringLiteral("Mask") + QString::fromLatin1(f[0]));
        b->setDataSource(DatArticol);
        b->setDataField(QString::fromLatin1(f[0]));
        boxes_.insert(QString::fromLatin1(f[0]), b);
        g->addWidget(label, r, 0);
        g->addWidget(b, r++, 1);
    }
    // The box is looked up in boxes_, so this works only after the loop has filled it.
    box(QStringLiteral("PREZZ_VEN1"))->setFormat(QStringLiteral("#,###.#0"));
    for (auto [combo, name] : {std::pair{&Combo1, "Combo1"}, std::pair{&Combo2, "Combo2"}, std::pair{&Combo3, "Combo3"},
                               std::pair{&Combo6, "Combo6"}}) {
        *combo = new QComboBox(this);
        (*combo)->setObjectName(QString::fromLatin1(name));
        // The row counter runs on from the fields: they take rows 0 to 4, the four lists 5 to 8,
        // and the two check boxes share row 9.
        g->addWidget(*combo, r++, 1);
    }
    Check2 = new QCheckBox(QStringLiteral("Produzione"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check4 = new QCheckBox(QStringLiteral("Assieme"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    g->addWidget(Check2, r, 0);
    g->addWidget(Check4, r, 1);
}

void frmArticolo::leave()
{
    // Moving the focus away makes the box being edited finish its entry before the card
    // disappears. The ancestor test leaves a box in another window alone.
    if (auto *b = qobject_cast<ui::MaskEdBox *>(QApplication::focusWidget()); b && isAncestorOf(b))
        ActiveBar31->setFocus(Qt::TabFocusReason);
    // Events still waiting, such as those caused by the focus change, are handled while the card
    // is visible.
    QApplication::processEvents();
    hide();
}

void frmArticolo::closeEvent(QCloseEvent *event)
{
    // The close is refused and the dialog hidden instead. Hiding also ends the loop that exec()
    // runs.
    event->ignore();
    leave();
}

void frmArticolo::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken before QDialog sees it, since its own handling would hide the card without
    // first finishing the edit in leave().
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmArticolo::setModalRunner(std::function<void(frmArticolo &)> runner)
{
    articoloRunner() = std::move(runner);
}

void frmArticolo::showModal()
{
    // With a runner set, the card is shown without a modal loop, and the runner's return takes the
    // place of the user's leaving. Setting an empty function brings exec() back.
    if (const auto &r = articoloRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

void ApriArticolo(frmArticolo &window, const db::RecordsetPtr &recordset, const QVariant &number, short enabled)
{
    // The controls of the other layout are hidden, not removed, so openArticleCard can still reach
    // them in its loop over the children.
    for (QWidget *x : {static_cast<QWidget *>(window.Combo1), static_cast<QWidget *>(window.Combo2),
                       static_cast<QWidget *>(window.Combo3), static_cast<QWidget *>(window.Combo6),
                       static_cast<QWidget *>(window.Check2), static_cast<QWidget *>(window.Check4)})
        x->hide();
    openArticleCard(window, recordset, number, enabled, false);
}

void ApriArticoloMat(frmArticolo &window, const db::RecordsetPtr &recordset, const QVariant &number, short enabled)
{
    // The last argument selects the materials lists in place of the categories.
    openArticleCard(window, recordset, number, enabled, true);
}
