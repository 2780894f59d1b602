// The articles' windows that the windows of other subsystems open by key
// (core/WindowRequests.h).
#include "articles/BomProductPicker.h"
#include "articles/PickerOpeners.h"
#include "articles/frmSeekAF.h"
#include "articles/frmSeekImg.h"
#include "articles/frmSeekSt.h"
#include "articles/frmSqlA.h"
#include "core/WindowRequests.h"

ZAVRO_WINDOW_REQUESTS(zavro_articles)
{
    // an article's supplier price list, from a document or job row: the caller code, the
    // causal type and party kind, the article, a supplier and the mark-up mode
    declareWindowRequest<void(const QString &, const QString &, const QString &, const QVariant &, const QVariant &,
                              bool)>(QStringLiteral("SeekArtForn"), SeekArtForn);
    // the article picker for document rows: the caller, its code, the text of the picker's
    // caller code, and the column and typed beginning of a row's code or description
    declareWindowRequest<void(QWidget *, const QString &, const QString &, const QString &, const QString &)>(
        QStringLiteral("SeekA"),
        [](QWidget *caller, const QString &code, const QString &codeText, const QString &field, const QString &prefix) {
            SeekA(caller, code, codeText, PickerFilter{field, prefix});
        });
    // the article picker as a chooser: the caller, its code, the warehouse suffix and the
    // caller's fixed condition
    declareWindowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(QStringLiteral("SeekAA"),
                                                                                             SeekAA);
    // the product of a job among the articles with a bill of materials: the caller, the
    // warehouse suffix, the job's price mode; the chosen article and quantity
    declareWindowRequest<bool(QWidget *, const QString &, bool, QVariantMap &)>(QStringLiteral("SeekDistinta"),
                                                                                SeekDistinta);
    // the picture of a record (kind 0: its PATHH and RETE) from another subsystem's card; with
    // `enabled` the picture can be changed
    declareWindowRequest<void(const db::RecordsetPtr &, int, bool)>(
        QStringLiteral("VisImgArt"), [](const db::RecordsetPtr &source, int mode, bool enabled) {
            VisImgArt(new frmSeekImg, source, mode, enabled);
        });
    // the stock situation of an article in a mode ("402" the components of its bill) and a
    // warehouse suffix, for the caller's current row
    declareWindowRequest<void(const QString &, const QString &, qlonglong, const db::RecordsetPtr &)>(
        QStringLiteral("VisSituazCarico"), VisSituazCarico);
    // the article search conditions of a label run: the condition with its bound values
    declareWindowRequest<bool(QWidget *, QString &, QVariantList &)>(
        QStringLiteral("Condizioni Articoli"), [](QWidget *parent, QString &condition, QVariantList &values) {
            BoundText chosen;
            if (!askArticleConditions(parent, true, chosen) || chosen.isEmpty())
                return false;
            condition = chosen.text;
            values = chosen.values;
            return true;
        });
}
