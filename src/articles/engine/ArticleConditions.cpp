/*
 * Turns the filled-in search inputs into one bound condition. articleConditionOf goes through the
 * inputs in order, skips those left blank or unchosen, and adds a term together with its values,
 * so placeholders and values keep the same order. Typed texts travel as values; the numbers
 * written into the SQL itself come from text sizes and an integer.
 */
#include "articles/engine/ArticleConditions.h"

#include "core/TextRoutines.h"

namespace
{

const QString likeBound = QStringLiteral(" LIKE ? ESCAPE '!'");

QString beginsWith(const QString &text)
{
    // The escaping comes before the "%" is added, so that this last one alone acts as a wildcard.
    return escapedLikeText(text) + u'%';
}

bool chosen(const QVariant &code)
{
    // A code of blanks counts as not chosen, while a code of 0 counts as chosen, because its text
    // is "0".
    return code.isValid() && !code.isNull() && !code.toString().trimmed().isEmpty();
}

} // namespace

BoundText articleConditionOf(const ArticleConditionInputs &in)
{
    BoundText c;
    const QString from = in.codeFrom.trimmed();
    const QString to = in.codeTo.trimmed();
    if (!from.isEmpty()) {
        // Each bound is compared over its own length, so the upper one takes in the codes that
        // begin with it: from "A1" to "B" accepts B99, whose first character equals "B", where a
        // plain CODICE <= 'B' would drop it.
        if (to.isEmpty())
            c.addTerm(QStringLiteral("CODICE") + likeBound, {beginsWith(from)});
        else
            c.addTerm(QStringLiteral("Substring(CODICE, 1, %1) >= ? AND Substring(CODICE, 1, %2) <= ?")
                          .arg(from.size())
                          .arg(to.size()),
                      {from, to});
    }
    if (const QString t = in.drawingCode.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("CODDS") + likeBound, {beginsWith(t)});
    if (const QString t = in.description.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("DESCRIZION") + likeBound, {beginsWith(t)});
    // IN lists an article once even when several of its rows match, which a join would not do.
    if (const QString t = in.supplierName.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("tbArticoli.NUMERO IN (SELECT NUMERO FROM tbArtForn WHERE NOMINATIVO") + likeBound +
                      u')',
                  {beginsWith(t)});
    if (const QString t = in.customerName.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("tbArticoli.NUMERO IN (SELECT NUMERO FROM tbCodAlt WHERE NOMINATIVO") + likeBound +
                      u')',
                  {beginsWith(t)});
    if (chosen(in.group))
        c.addTerm(QStringLiteral("CODICE_MRC = ?"), {in.group});
    if (chosen(in.brand))
        c.addTerm(QStringLiteral("CODICE_MARC = ?"), {in.brand});
    if (chosen(in.category))
        c.addTerm(QStringLiteral("CODICE_CAT = ?"), {in.category});
    if (const QString t = in.nature.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("NATMER = ?"), {t});
    if (const QString t = in.location.trimmed(); !t.isEmpty())
        c.addTerm(QStringLiteral("UBICAZ") + likeBound, {beginsWith(t)});
    if (in.inventory == 0 || in.inventory == 1)
        c.addTerm(QStringLiteral("INVENTARIO = ") + QString::number(in.inventory));
    if (in.belowMinimumStock)
        c.addTerm(QStringLiteral("QUANTITA + ORDINATO - IMPEGNATO < SCORTA_MIN"));
    if (in.billsOfMaterialsOnly)
        c.addTerm(QStringLiteral("DIST = 1"));
    if (in.positiveStock)
        c.addTerm(QStringLiteral("QUANTITA > 0"));
    if (in.conaiSubject)
        c.addTerm(QStringLiteral("SOGGCONAI = 1"));
    return c;
}
