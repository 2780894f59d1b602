#include "articles/frmSqlA.h"

#include "articles/engine/ArticleConditions.h"
#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowFrame.h"
#include "lookup/SeekCF.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString sqlARegistryName = QStringLiteral("frmSqlA");
const QString sqlARegistryKey = QStringLiteral("Duecentouno");

std::function<void(frmSqlA &)> &sqlAModalRunner()
{
    static std::function<void(frmSqlA &)> runner;
    return runner;
}

template <typename T> T *sqlANamed(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// A masked box's text without the prompt characters of an empty mask.
QString sqlATyped(const ui::MaskEdBox *box)
{
    const QString text = box->text().trimmed();
    return QString(text).remove(u'_').trimmed().isEmpty() ? QString() : text;
}

// The code of the chosen entry of a code list; null when no entry is chosen.
QVariant sqlAChosenCode(const ui::DataCombo *list)
{
    if (list->Text().trimmed().isEmpty() || list->BoundText().trimmed().isEmpty())
        return {};
    return list->BoundText().trimmed();
}

} // namespace

frmSqlA::frmSqlA(QWidget *parent) : QDialog(parent)
{
    setObjectName(sqlARegistryName);
    setWindowTitle(QStringLiteral("Condizioni di ricerca"));

    ActiveBarPrc = sqlANamed<ui::CommandBar>(this, QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Run"), ui::ButtonTool, QStringLiteral("Run"))
        .setToolTipText(QStringLiteral("Conferma (F2)"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));

    // codes are stored in upper case: the code boxes write what they find
    const QString upper = QStringLiteral(">") + QString(30, u'&');
    MaskEdBox4 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox4"));
    MaskEdBox4->setToolTipText(QStringLiteral("da Codice ..."));
    MaskEdBox2 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setToolTipText(QStringLiteral("a Codice ..."));
    MaskEdBox7 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox7"));
    for (ui::MaskEdBox *code : {MaskEdBox4, MaskEdBox2, MaskEdBox7}) {
        code->setMask(upper);
        code->setPromptChar(QStringLiteral(" "));
    }
    MaskEdBox5 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox5"));
    MaskEdBox6 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox6"));
    Cmd32 = sqlANamed<QPushButton>(this, QStringLiteral("Cmd32"));
    Cmd32->setToolTip(QStringLiteral("Fornitori"));
    MaskEdBox3 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox3"));
    Cmd33 = sqlANamed<QPushButton>(this, QStringLiteral("Cmd33"));
    Cmd33->setToolTip(QStringLiteral("Clienti"));
    for (QPushButton *b : {Cmd32, Cmd33})
        b->setText(QStringLiteral("..."));

    DatGrupp = sqlANamed<ui::DataControl>(this, QStringLiteral("DatGrupp"));
    DatMarche = sqlANamed<ui::DataControl>(this, QStringLiteral("DatMarche"));
    DatCategorie = sqlANamed<ui::DataControl>(this, QStringLiteral("DatCategorie"));
    for (ui::DataControl *list : {DatGrupp, DatMarche, DatCategorie})
        list->hide();
    DBCombo7 = sqlANamed<ui::DataCombo>(this, QStringLiteral("DBCombo7"));
    DBCombo7->setRowSource(DatGrupp);
    DBCombo7->setListField(QStringLiteral("TIPO"));
    DBCombo7->setBoundColumn(QStringLiteral("CODICE_MRC"));
    MaskEdBox1 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox1"));
    DBCombo1 = sqlANamed<ui::DataCombo>(this, QStringLiteral("DBCombo1"));
    DBCombo1->setRowSource(DatMarche);
    DBCombo1->setListField(QStringLiteral("MARCA"));
    DBCombo1->setBoundColumn(QStringLiteral("CODICE"));
    DBCombo2 = sqlANamed<ui::DataCombo>(this, QStringLiteral("DBCombo2"));
    DBCombo2->setRowSource(DatCategorie);
    DBCombo2->setListField(QStringLiteral("XXX"));
    DBCombo2->setBoundColumn(QStringLiteral("CODICE"));
    MaskEdBox39 = sqlANamed<ui::MaskEdBox>(this, QStringLiteral("MaskEdBox39"));
    Combo1 = sqlANamed<QComboBox>(this, QStringLiteral("Combo1"));
    Check1 = sqlANamed<QCheckBox>(this, QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Situazione Scorte"));
    Check2 = sqlANamed<QCheckBox>(this, QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("Sole Distinte Base"));
    Check3 = sqlANamed<QCheckBox>(this, QStringLiteral("Check3"));
    Check3->setText(QString::fromUtf8("Con Quantità > 0"));
    Check4 = sqlANamed<QCheckBox>(this, QStringLiteral("Check4"));
    Check4->setText(QStringLiteral("Soggetto Co.Na.I."));
    Image1 = sqlANamed<QLabel>(this, QStringLiteral("Image1"));

    // the form: one line per condition, the captions as designed
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    auto row = [&](const QString &caption, std::initializer_list<QWidget *> widgets) {
        // a caption is named after the first input of its line ("Label" + its name)
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label") + (*widgets.begin())->objectName());
        grid->addWidget(label, line, 0);
        int column = 1;
        for (QWidget *w : widgets)
            grid->addWidget(w, line, column++);
        ++line;
    };
    row(QStringLiteral("Codice"), {MaskEdBox4, MaskEdBox2});
    row(QStringLiteral("Codice Disegno"), {MaskEdBox7});
    row(QStringLiteral("Descrizione"), {MaskEdBox5});
    row(QStringLiteral("Fornitore/Cliente (codici alternativi)"), {MaskEdBox6, Cmd32, MaskEdBox3, Cmd33});
    row(QStringLiteral("Gruppo Merc. ..... Natura Merce"), {DBCombo7, MaskEdBox1});
    row(QStringLiteral("Marca"), {DBCombo1});
    row(QStringLiteral("Categoria"), {DBCombo2});
    row(QStringLiteral("Ubicazione"), {MaskEdBox39});
    row(QStringLiteral("Inventario"), {Combo1});
    row(QString(), {Check1, Check2, Check3, Check4});
    layout->addWidget(Image1);

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmSqlA::ActiveBarPrc_ToolClick);
    // the name searches write the chosen name back into this dialog by its registry key
    connect(Cmd32, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("F"), QStringLiteral("55")); });
    connect(Cmd33, &QPushButton::clicked, this, [] { SeekCF(QStringLiteral("C"), QStringLiteral("56")); });
    // choosing an entry of a code list makes it the list's current code
    for (ui::DataCombo *list : {DBCombo7, DBCombo1, DBCombo2})
        connect(list, &ui::DataCombo::Click, this, [list] {
            if (list->Text().trimmed().isEmpty() || !list->RowSource() || !list->RowSource()->Recordset())
                return;
            const db::RecordsetPtr rs = list->RowSource()->Recordset();
            if (rs->RecordCount() <= 0)
                return;
            const QString field = list->BoundColumn();
            const QString value = list->BoundText().trimmed();
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                if (rs->value(field).toString().trimmed() == value)
                    return;
        });
    for (ui::DataControl *list : {DatGrupp, DatMarche, DatCategorie})
        connect(list, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            cancel = true;
            if (number != 383)
                ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });

    Form_Initialize();
}

frmSqlA::~frmSqlA()
{
    Unload();
}

void frmSqlA::setModalRunner(std::function<void(frmSqlA &)> runner)
{
    sqlAModalRunner() = std::move(runner);
}

void frmSqlA::Form_Initialize()
{
    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        DizionCmbBx(11, 10, Combo1);
        Combo1->setCurrentIndex(-1);
        IconList tools{QStringLiteral("Run,Run"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), tools, 0);
        IconList supplier{QStringLiteral("Supplier,Supplier")};
        ActBarIco(Cmd32, QString(), supplier, 12);
        IconList customer{QStringLiteral("Customer,Customer")};
        ActBarIco(Cmd33, QString(), customer, 12);
        QString folder, file = QStringLiteral("Icon5.jpg");
        VerifUDF(Image1, folder = QStringLiteral("#"), file);
    });
}

ArticleConditionInputs frmSqlA::inputs() const
{
    ArticleConditionInputs in;
    in.codeFrom = sqlATyped(MaskEdBox4);
    in.codeTo = sqlATyped(MaskEdBox2);
    in.drawingCode = sqlATyped(MaskEdBox7);
    in.description = sqlATyped(MaskEdBox5);
    in.supplierName = sqlATyped(MaskEdBox6);
    in.customerName = sqlATyped(MaskEdBox3);
    in.group = sqlAChosenCode(DBCombo7);
    in.brand = sqlAChosenCode(DBCombo1);
    in.category = sqlAChosenCode(DBCombo2);
    in.nature = sqlATyped(MaskEdBox1);
    in.location = sqlATyped(MaskEdBox39);
    in.inventory = Combo1->currentText().trimmed().isEmpty() ? -1 : Combo1->currentIndex();
    in.belowMinimumStock = Check1->isEnabled() && Check1->isChecked();
    in.billsOfMaterialsOnly = Check2->isChecked();
    in.positiveStock = Check3->isChecked();
    in.conaiSubject = Check4->isChecked();
    return in;
}

void frmSqlA::ElabSqlArt()
{
    atRoutineExit(QStringLiteral("Sect. ElabSqlArt()"), [&] {
        const BoundText built = articleConditionOf(inputs());
        setWindowTag(ActiveBarPrc, built.text);
        Parametri = built.values;
        hide();
    });
}

BoundText frmSqlA::condition() const
{
    return {windowTag(ActiveBarPrc), Parametri};
}

void frmSqlA::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = sqlAModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmSqlA::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    ScaricaForm(sqlARegistryName);
    for (ui::DataControl *list : {DatGrupp, DatMarche, DatCategorie})
        list->setRecordset(nullptr);
}

void frmSqlA::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        ElabSqlArt();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ui::setMousePointerDefault();
        Unload();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSqlA::reject()
{
    Unload();
}

void frmSqlA::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Run")) {
        ElabSqlArt();
    } else if (tool->Name() == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        Unload();
    }
}

bool askArticleConditions(QWidget *parent, bool stockTermAllowed, BoundText &condition)
{
    auto dialog = std::make_unique<frmSqlA>(parent);
    bool chosen = false;
    atRoutineBoundary(QStringLiteral("Sect. ApriSqlA()"), [&] {
        GWindows().Finestre.add(sqlARegistryKey, dialog.get());
        dialog->setTag(frmSqlA::conditionsTag());
        dialog->setWindowTitle(DizionMsg(1220));
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        const QList<std::pair<ui::DataControl *, QString>> lists = {
            {dialog->DatGrupp, QStringLiteral("SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO")},
            {dialog->DatMarche, QStringLiteral("SELECT * FROM tbMarche ORDER BY MARCA")},
            {dialog->DatCategorie, QStringLiteral("SELECT * FROM tbSettori ORDER BY XXX")}};
        for (const auto &[data, statement] : lists)
            if (ApriDBAdo(dialog.get(), data, varie, statement, connection, rows) != 0)
                return;
        for (ui::DataCombo *list : {dialog->DBCombo7, dialog->DBCombo1, dialog->DBCombo2})
            list->setCurrentIndex(-1);
        dialog->Check1->setEnabled(stockTermAllowed);
        dialog->showModal();
        if (dialog->loaded() && dialog->Tag() == frmSqlA::conditionsTag()) {
            condition = dialog->condition();
            chosen = true;
        }
    });
    dialog->Unload();
    return chosen;
}
