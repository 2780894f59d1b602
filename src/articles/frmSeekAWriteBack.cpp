// The picker's OK for the callers that take the article into their own boxes: the work sheet
// (3004) gets the code, description, number, quantity and drawing codes; the companion
// windows get the code, or the code and description, in the boxes their caller code names.
// One table says which box takes what; the picker then closes.
#include "articles/frmSeekA.h"
#include "core/ErrorBox.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MaskEdBox.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

namespace
{

// What a box of the caller receives.
enum class WriteBackValue { Code, Description, Number, Quantity, DrawingCode, SpecialCode, VariantCode };

// When the box receives it.
enum class WriteBackWhen {
    Always,
    NotNull,             // only when the article's field is not Null
    ShortOrBlank,        // only when the box is blank or shorter than the code
    FirstOrSecondOption, // Option1 or Option2 set, or the box blank with Option3 set
    ThirdOrFourthOption, // Option3 or Option4 set
};

struct WriteBackField {
    const char *box;
    WriteBackValue value;
    WriteBackWhen when = WriteBackWhen::Always;
};

const QHash<int, QList<WriteBackField>> &writeBackTable()
{
    using V = WriteBackValue;
    using W = WriteBackWhen;
    static const QHash<int, QList<WriteBackField>> table = {
        {56, {{"MaskEdBox1", V::Code, W::FirstOrSecondOption}, {"MaskEdBox2", V::Code, W::ThirdOrFourthOption}}},
        {66, {{"MaskEdBox2", V::Code}}},
        {67, {{"MaskEdBox2", V::Code}}},
        {155, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {156, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {157, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {606, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2000, {{"Text1", V::Code}, {"MaskEdBox5", V::Description}}},
        {2001, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2002, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2005, {{"Text6", V::Code}, {"Text1", V::Description}}},
        {2006, {{"Text8", V::Code}, {"Text15", V::Description}}},
        {2100, {{"MaskEdBox2", V::Code}}},
        {3004,
         {{"Text9", V::Code},
          {"Text10", V::Description},
          {"Text11", V::Number},
          {"MaskEdBox6", V::Quantity},
          {"MaskEdBox36", V::DrawingCode, W::NotNull},
          {"MaskEdBox20", V::SpecialCode, W::NotNull},
          {"MaskEdBox21", V::VariantCode, W::NotNull}}},
    };
    return table;
}

bool writeBackOption(QWidget *caller, const char *name)
{
    const auto *option = caller->findChild<QAbstractButton *>(QString::fromLatin1(name));
    return option && option->isChecked();
}

} // namespace

bool frmSeekA::writeBackToCaller(const QString &code)
{
    bool numeric = false;
    const int number = code.trimmed().toInt(&numeric);
    const auto found = writeBackTable().constFind(number);
    if (!numeric || found == writeBackTable().cend())
        return false;
    if (!hasCurrentArticle())
        return true;
    try {
        QWidget *caller = callerWindow();
        if (!caller)
            throw std::runtime_error("the calling window is not open");
        const db::RecordsetPtr article = DatSeekA->Recordset();
        const QString articleCode = article->value(QStringLiteral("CODICE")).toString().trimmed();
        for (const WriteBackField &f : *found) {
            auto *box = caller->findChild<QLineEdit *>(QString::fromLatin1(f.box));
            if (!box)
                throw std::runtime_error(std::string("the calling window has no box ") + f.box);
            QVariant value;
            switch (f.value) {
            case WriteBackValue::Code:
                value = articleCode;
                break;
            case WriteBackValue::Description:
                value = article->value(QStringLiteral("DESCRIZION"));
                break;
            case WriteBackValue::Number:
                value = article->value(QStringLiteral("NUMERO"));
                break;
            case WriteBackValue::Quantity:
                value = MaskEdBox1->Text();
                break;
            case WriteBackValue::DrawingCode:
                value = article->value(QStringLiteral("CODDS"));
                break;
            case WriteBackValue::SpecialCode:
                value = article->value(QStringLiteral("CODDSSP"));
                break;
            case WriteBackValue::VariantCode:
                value = article->value(QStringLiteral("CODDSVR"));
                break;
            }
            bool write = true;
            switch (f.when) {
            case WriteBackWhen::Always:
                break;
            case WriteBackWhen::NotNull:
                write = !value.isNull();
                break;
            case WriteBackWhen::ShortOrBlank:
                write = box->text().trimmed().isEmpty() || box->text().size() < articleCode.size();
                break;
            case WriteBackWhen::FirstOrSecondOption:
                write = writeBackOption(caller, "Option1") || writeBackOption(caller, "Option2") ||
                        (box->text().trimmed().isEmpty() && writeBackOption(caller, "Option3"));
                break;
            case WriteBackWhen::ThirdOrFourthOption:
                write = writeBackOption(caller, "Option3") || writeBackOption(caller, "Option4");
                break;
            }
            if (write)
                box->setText(value.toString());
        }
    } catch (const std::exception &e) {
        // a caller without the named box: nothing more is written and the picker stays open
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click() - Process execution ..."));
        return true;
    }
    Unload();
    return true;
}
