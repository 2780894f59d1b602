// Registering a non-conformity against a job line of the demonstration company: the checks,
// the question, the row and its texts, the same reference reopened on the same day and a new
// row the next day; a launch's row found again by its launch.
#include "production/engine/NonConformity.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

namespace
{

class NonConformityTest : public DemoWindowTest
{
protected:
    QString produz() const { return companyCatalogue(QStringLiteral("PRODUZ")); }
    int registered() { return scalar(produz(), QStringLiteral("SELECT COUNT(*) FROM tbXNC26")).toInt(); }
    // The job window's header and current line, as the window holds them.
    static db::RecordsetPtr header(const QVariant &job)
    {
        return db::Recordset::fromRows({{QStringLiteral("NUMERO_DOC"), db::adInteger},
                                        {QStringLiteral("CODICE_CF"), db::adInteger},
                                        {QStringLiteral("NOMIN_CF")}},
                                       {{job, 7, QStringLiteral("IMPIANTI ROSSI S.R.L.")}});
    }
    static db::RecordsetPtr line(int centre, int operatorCode, const QString &article)
    {
        return db::Recordset::fromRows({{QStringLiteral("CODCENTRO"), db::adInteger},
                                        {QStringLiteral("CODICE_OPER"), db::adInteger},
                                        {QStringLiteral("CODICE")},
                                        {QStringLiteral("DESCRIZION")}},
                                       {{centre, operatorCode, article, QStringLiteral("TAGLIO LAMIERA")}});
    }
    const QString command = QStringLiteral("Non Conformità");
};

TEST_F(NonConformityTest, AJobLineIsRegisteredOncePerDay)
{
    const db::RecordsetPtr job = header(501);
    {
        // no operator, then an article no longer kept: refused, nothing written
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbOK);
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 0, QStringLiteral("VIT-M8X30")).get(), QStringLiteral("2026"),
                                         command),
                  0);
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 2, QStringLiteral("NON-PIU")).get(), QStringLiteral("2026"),
                                         command),
                  0);
        EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(99) + QStringLiteral(" (") + DizionMsg(1137) +
                                                   QStringLiteral(", ") + DizionMsg(1138) + QStringLiteral(", ...)"),
                                               DizionMsg(250)}));
    }
    {
        // No to the question writes nothing
        ui::TestPrompt prompt;
        prompt.answer(ui::vbNo);
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(), QStringLiteral("2026"),
                                         command),
                  0);
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(126) + QStringLiteral("\r\n\r\n") + command +
                                               QStringLiteral(" (") + DizionMsg(1137) +
                                               QStringLiteral("): TAGLIO LAMIERA!"));
    }
    EXPECT_EQ(registered(), 0);

    QVariant first;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(), QStringLiteral("2026"),
                                         command, &first),
                  -1);
    }
    const db::QueryResult row = run(produz(),
                                    QStringLiteral("SELECT DTAPERT, TIPONC, GRAVIT, PRIORITA, TIPONC1, "
                                                   "TRATTNC, RIFCOMM, RIFCOMMANNO, CODICE_CF, NOMINATIVO, "
                                                   "CODCENTROC, CODICE_OPER, CODICE, DESCRIZION, NOTE "
                                                   "FROM tbXNC26 WHERE NUMREG = ?"),
                                    {first});
    ASSERT_EQ(row.rowCount, 1);
    const QVariantList expected = {QStringLiteral("150326"),
                                   QStringLiteral("Non conformità interna"),
                                   QStringLiteral("Bassa"),
                                   QStringLiteral("Normale"),
                                   2,
                                   5,
                                   501,
                                   2026,
                                   7,
                                   QStringLiteral("IMPIANTI ROSSI S.R.L."),
                                   1,
                                   2,
                                   QStringLiteral("VIT-M8X30"),
                                   QStringLiteral("VITE TE ZINCATA M8X30"),
                                   DizionMsg(1249) + u' ' + DizionMsg(1042) + u' ' + DizionMsg(952) +
                                       QStringLiteral("501")};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(row.cells.value(c).toString(), expected[c].toString()) << c;

    // the same job and centre the same day, another operator: found again, nothing asked
    QVariant again;
    {
        ui::TestPrompt prompt;
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 3, QStringLiteral("VIT-M8X30")).get(), QStringLiteral("2026"),
                                         command, &again),
                  -1);
    }
    EXPECT_EQ(again, first);
    EXPECT_EQ(registered(), 1);

    // the next day: asked, and a new row
    GSession().DataLavoro = QStringLiteral("160326");
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(production::RegistraNC(9, *job, line(1, 2, QStringLiteral("VIT-M8X30")).get(), QStringLiteral("2026"),
                                         command, &again),
                  -1);
    }
    EXPECT_NE(again, first);
    EXPECT_EQ(registered(), 2);
}

// A launch at a work centre keeps the launch in CODLANC and is found again by it the same day.
TEST_F(NonConformityTest, ALaunchIsFoundAgainByItsLaunch)
{
    const db::RecordsetPtr launch = db::Recordset::fromRows({{QStringLiteral("CODLANC"), db::adInteger},
                                                             {QStringLiteral("CODICE_CC"), db::adInteger},
                                                             {QStringLiteral("CODNOM"), db::adInteger},
                                                             {QStringLiteral("DESCRIZ_CC")}},
                                                            {{44, 3, 1, QStringLiteral("SALDATURA")}});
    QVariant first, again;
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbYes);
        EXPECT_EQ(production::RegistraNC(5, *launch, nullptr, QStringLiteral("2026"), command, &first), -1);
        EXPECT_EQ(production::RegistraNC(5, *launch, nullptr, QStringLiteral("2026"), command, &again), -1);
    }
    EXPECT_EQ(again, first);
    const db::QueryResult row =
        run(produz(), QStringLiteral("SELECT CODLANC, CODCENTROC, CODICE_OPER, FLAGALERT, NOTE FROM tbXNC26"));
    ASSERT_EQ(row.rowCount, 1);
    EXPECT_EQ(row.cells.value(0).toInt(), 44);
    EXPECT_EQ(row.cells.value(1).toInt(), 3);
    EXPECT_EQ(row.cells.value(2).toInt(), 1);
    EXPECT_EQ(row.cells.value(3).toInt(), 1);
    EXPECT_EQ(row.cells.value(4).toString(), DizionMsg(1249) + u' ' + DizionMsg(1605) + u' ' + DizionMsg(952) +
                                                 QStringLiteral("44\r\n") + DizionMsg(1212));
}

} // namespace
