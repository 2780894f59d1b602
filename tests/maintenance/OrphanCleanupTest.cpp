// The orphan clean-up on the demonstration company with planted orphans, written the way the
// program writes such rows: one run removes exactly them, an attachment of one kind never
// taking another kind's of the same number with it, and a customer's e-mail addresses kept by
// the customer they name; a scope naming one catalogue runs its section alone; a scope that
// names no file deletes nothing.

#include "maintenance/engine/OrphanCleanup.h"

#include "MaintenanceFixture.h"
#include "platform/ui/TestPrompt.h"

namespace
{

class OrphanCleanupTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        before_ = counts();
        const QString article =
            column(QStringLiteral("ARTICOLI"), QStringLiteral("SELECT MIN(NUMERO) FROM tbArticoli")).value(0);
        // rows of article 99999 and of customer 99999, which do not exist, beside rows of real ones
        for (const QString &n : {QStringLiteral("99999"), article}) {
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbCodAlt (NUMERO, CODALT) VALUES (") + n + QStringLiteral(", 'X')"));
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbVarianti (NUMERO, VAR) VALUES (") + n + QStringLiteral(", 'X')"));
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE) VALUES (") + n + QStringLiteral(", 'X')"));
        }
        run(QStringLiteral("ARTICOLI"), QStringLiteral("INSERT INTO tbArt (NUMERO) VALUES (99999)"));
        run(QStringLiteral("ARTICOLI"), QStringLiteral("INSERT INTO tbSituaz2 (NUMERO) VALUES (99999)"));
        run(QStringLiteral("CLIENTI"), QStringLiteral("INSERT INTO tbSediC (CODICE, NOMINATIVO) VALUES (99999, 'X')"));
        // the addresses' window and every reader take a customer's addresses by CODICE
        const QString customer =
            column(QStringLiteral("CLIENTI"), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti")).value(0);
        run(QStringLiteral("CLIENTI"), QStringLiteral("INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL) VALUES "
                                                      "(99999, 'x@x.it', 1)"));
        run(QStringLiteral("CLIENTI"), QStringLiteral("INSERT INTO tbEmailC (CODICE, EMAIL, SENDFATMAIL) VALUES (") +
                                           customer + QStringLiteral(", 'fatture@cliente.it', 1)"));
        // an article with no supplier price keeps its own attachment ('A'), while an attachment
        // of a supplier price ('F') under the same number has lost its price
        const QString bare = column(QStringLiteral("ARTICOLI"),
                                    QStringLiteral("SELECT MIN(NUMERO) FROM tbArticoli WHERE NUMERO NOT IN "
                                                   "(SELECT NUMERO FROM tbArtForn WHERE NUMERO IS NOT NULL)"))
                                 .value(0);
        ASSERT_FALSE(bare.isEmpty());
        for (const char *kind : {"A", "F"})
            run(QStringLiteral("ARTICOLI"),
                QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, 'scheda.pdf')"),
                {QString::fromLatin1(kind), bare.toInt()});
        run(QStringLiteral("CLIENTI"), QStringLiteral("INSERT INTO tbSediF (CODICE, NOMINATIVO) VALUES (99999, 'X')"));
        run(QStringLiteral("MOVIMENT"), QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC) VALUES (99999)"));
        // a last sale price of a customer that is gone, in the article catalogue
        run(QStringLiteral("ARTICOLI"), QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF) VALUES (") + article +
                                            QStringLiteral(", 99999)"));
    }

    // The rows of the tables the clean-up walks, by table.
    QStringList counts()
    {
        QStringList out;
        for (const char *t : {"tbCodAlt", "tbVarianti", "tbListP", "tbArt", "tbSituaz2", "tbUltVend"})
            out << QString::fromLatin1(t) + u'=' +
                       QString::number(count(QStringLiteral("ARTICOLI"), QString::fromLatin1(t)));
        for (const char *kind : {"A", "F"})
            out << QStringLiteral("tbDocc/") + QLatin1String(kind) + u'=' +
                       QString::number(
                           count(QStringLiteral("ARTICOLI"), QStringLiteral("tbDocc"),
                                 QStringLiteral(" WHERE TIPOSQL = '") + QLatin1String(kind) + QStringLiteral("'")));
        for (const char *t : {"tbSediC", "tbEmailC", "tbSediF"})
            out << QString::fromLatin1(t) + u'=' +
                       QString::number(count(QStringLiteral("CLIENTI"), QString::fromLatin1(t)));
        out << QStringLiteral("tbMovvOC=") +
                   QString::number(count(QStringLiteral("MOVIMENT"), QStringLiteral("tbMovvOC")));
        return out;
    }
    // The counts with the real rows planted beside the orphans (one more of each article table).
    QStringList withRealRows(const QStringList &base)
    {
        QStringList out;
        for (const QString &c : base) {
            const QString table = c.section(u'=', 0, 0);
            const int n = c.section(u'=', 1).toInt();
            const bool planted = table == QLatin1String("tbCodAlt") || table == QLatin1String("tbVarianti") ||
                                 table == QLatin1String("tbListP") || table == QLatin1String("tbDocc/A") ||
                                 table == QLatin1String("tbEmailC");
            out << table + u'=' + QString::number(n + (planted ? 1 : 0));
        }
        return out;
    }
    QStringList before_;
};

TEST_F(OrphanCleanupTest, OneRunRemovesExactlyTheOrphans)
{
    QStringList sections;
    ui::TestPrompt prompt;
    ASSERT_TRUE(VerifOrfani(QString(), [&](const QString &s) { sections << s; }));
    EXPECT_EQ(counts(), withRealRows(before_));
    EXPECT_TRUE(sections.contains(u'[' + companyFolder() + QStringLiteral("ARTICOLI.mdf - tbCodAlt]")));
    EXPECT_TRUE(sections.contains(u'[' + companyFolder() + QStringLiteral("CLIENTI.mdf - tbSediC]")));
    EXPECT_TRUE(sections.contains(u'[' + companyFolder() + QStringLiteral("MOVIMENT.mdf - tbMovvOC]")));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(OrphanCleanupTest, AScopeRunsItsSectionAloneAndANameWithoutAFileDeletesNothing)
{
    const QStringList planted = counts();
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(VerifOrfani(QStringLiteral("CLIENTI")));
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. VerifOrfani()")));
        EXPECT_EQ(counts(), planted);
    }
    ui::TestPrompt prompt;
    ASSERT_TRUE(VerifOrfani(QStringLiteral("clienti.mdf")));
    QStringList expected = planted;
    for (QString &c : expected)
        if (c.startsWith(QLatin1String("tbSedi")) || c.startsWith(QLatin1String("tbEmail")) ||
            c.startsWith(QLatin1String("tbUltVend")))
            c = c.section(u'=', 0, 0) + u'=' + QString::number(c.section(u'=', 1).toInt() - 1);
    EXPECT_EQ(counts(), expected);
}

} // namespace
