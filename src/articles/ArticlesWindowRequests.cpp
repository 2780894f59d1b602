// The articles' windows that the windows of other subsystems open by key
// (core/WindowRequests.h).
#include "articles/BomProductPicker.h"
#include "articles/PickerOpeners.h"
#include "articles/frmSeekAF.h"
#include "articles/frmSeekImg.h"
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
}
