// One command exchanged with a cash register, on a scripted serial line.

#include "core/windows/CashRegister.h"
#include "core/GlobalReset.h"
#include "core/Messages.h"
#include "platform/shell/SerialLink.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QBuffer>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{

// A line whose register sends, after each wait, the next answer of the script (an empty
// one: nothing this time).
class ScriptedLine : public shell::SerialLink
{
public:
    QList<QByteArray> answers;
    QList<QByteArray> written;
    void write(const QByteArray &data) override { written << data; }
    // Each call uses up one entry of the script and replaces what was not yet read, so one call
    // stands for one wait. After the last entry it keeps returning 0, like a silent register.
    qint64 bytesAvailable() override
    {
        current_ = answers.isEmpty() ? QByteArray() : answers.takeFirst();
        return current_.size();
    }
    // Taking the bytes also empties the buffer, so a second read without a new bytesAvailable()
    // returns nothing.
    QByteArray readAll() override { return std::exchange(current_, QByteArray()); }

private:
    QByteArray current_;
};

// Owns all the objects that the CashRegisterHost points to, so it must outlive each WaitRegCas
// call made with its host member.
struct Host {
    ScriptedLine line;
    QTimer timer;
    ui::DataControl settings;
    QPlainTextEdit monitor;
    ui::CommandBar bar;
    CashRegisterHost host;

    // The default null ready value leaves READYNOT null in the settings row.
    explicit Host(const QVariant &ready = QVariant(), bool monitorOn = false)
    {
        settings.setRecordset(db::Recordset::fromRows(
            {db::ColumnInfo{QStringLiteral("TEMPATT"), db::adInteger}, db::ColumnInfo{QStringLiteral("READYNOT")}},
            {{1, ready}}));
        ui::Band &band = bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        band.addTool(QStringLiteral("Invia"));
        band.addTool(QStringLiteral("Apri"));
        band.addTool(QStringLiteral("Monitor")).setChecked(monitorOn);
        // Only addresses are stored here, so a test can still change the line's script or the
        // monitor's palette after construction.
        host = CashRegisterHost{&line, &timer, &settings, &monitor, &bar};
    }
};

} // namespace

class CashRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override { resetGlobals(); }
};

TEST_F(CashRegisterTest, EmptyExpectedAnswerAcceptsTheFirstData)
{
    ui::TestPrompt prompt;
    Host h(QStringLiteral("CHR(6)"));
    h.line.answers = {QByteArray("OK123")};
    QString command = QStringLiteral("S1");
    // With no expected answer, whatever arrives first is accepted. The command argument works both
    // ways: S1 goes out and OK123 comes back in the same string.
    EXPECT_EQ(WaitRegCas(h.host, QString(), command, -1), 0);
    EXPECT_EQ(command, QStringLiteral("OK123"));
    // The command, then the ready signal: the one character with code 6.
    EXPECT_EQ(h.line.written, (QList<QByteArray>{"S1", QByteArray(1, '\x06')}));
    // The interval is the TEMPATT value of the settings row built by Host.
    EXPECT_EQ(h.timer.interval(), 1);
    EXPECT_TRUE(prompt.log().isEmpty());
}

TEST_F(CashRegisterTest, AnAnswerOnlyAtTheFourthWaitAsksTwice)
{
    ui::TestPrompt prompt;
    Host h(QStringLiteral("RDY"));
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // written in one piece, \x02A would be a single character.
    h.line.answers = {QByteArray(), QByteArray(), QByteArray(),
                      QByteArray("\x02"
                                 "A\x06")};
    prompt.answer(ui::vbYes).answer(ui::vbYes);
    QString command = QStringLiteral("P");
    EXPECT_EQ(WaitRegCas(h.host, QStringLiteral("6"), command, -1), 0);
    EXPECT_EQ(command, QStringLiteral("\x02"
                                      "A\x06"));
    // One P for the first attempt and one more for each Yes. RDY has no CHR(...) form, so it is
    // sent as plain text once the answer is accepted.
    EXPECT_EQ(h.line.written, (QList<QByteArray>{"P", "P", "P", "RDY"}));
    ASSERT_EQ(prompt.log().size(), 2);
    // The parentheses show what was received, here nothing.
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(231) + QStringLiteral("\r\n()"));
    EXPECT_EQ(prompt.log()[0].buttons, ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton2);
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
}

TEST_F(CashRegisterTest, ExpectedAnswerByLastOrFirstCharacters)
{
    struct Case {
        QByteArray data;
        QString expected;
        bool accepted;
    };
    // The expected text is made of the characters' codes in hexadecimal, joined without padding:
    // carriage return 0x0D and line feed 0x0A give D and A, hence DA. Code 6 gives 6, which can
    // never equal 06.
    const Case cases[] = {
        {"\x02OK\x06", QStringLiteral("6"), true},  // last character
        {"\x06XY", QStringLiteral("6"), true},      // first character
        {"AB\x0D\x0A", QStringLiteral("DA"), true}, // the last two, codes without leading zeros
        {"AB\x06", QStringLiteral("15"), false},    // no match: the user is asked
        {"\x06", QStringLiteral("06"), false},      // codes have no leading zero
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // A new prompt and a new Host for each case keep answers, written data and the log from
        // running into the next one.
        ui::TestPrompt prompt;
        Host h;
        h.line.answers = {c.data, QByteArray()};
        if (!c.accepted)
            prompt.answer(ui::vbNo);
        QString command = QStringLiteral("C");
        // Answering No also ends with 0, so the result alone does not tell an accepted answer from
        // a refused one. The difference is in command, which keeps C after a refusal.
        EXPECT_EQ(WaitRegCas(h.host, c.expected, command, -1), 0);
        EXPECT_EQ(command, c.accepted ? QString::fromLatin1(c.data) : QStringLiteral("C"));
        if (!c.accepted) {
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_EQ(prompt.log()[0].text,
                      DizionMsg(231) + QStringLiteral("\r\n(") + QString::fromLatin1(c.data) + u')');
        }
    }
}

TEST_F(CashRegisterTest, CancelStopsAtOnceWithoutTheReadySignal)
{
    ui::TestPrompt prompt;
    Host h(QStringLiteral("CHR(6)"));
    // No answer is scripted, so the line stays silent until the user is asked. Cancel gives -1,
    // and the single X written shows neither a new attempt nor the ready character.
    prompt.answer(ui::vbCancel);
    QString command = QStringLiteral("X");
    EXPECT_EQ(WaitRegCas(h.host, QStringLiteral("6"), command, -1), -1);
    EXPECT_EQ(h.line.written, QList<QByteArray>{"X"});
    EXPECT_EQ(command, QStringLiteral("X"));
}

TEST_F(CashRegisterTest, MonitorLogAndHexadecimalDisplay)
{
    ui::TestPrompt prompt;
    Host h(QVariant(), true);
    QPalette grey = h.monitor.palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    h.monitor.setPalette(grey);
    h.line.answers = {QByteArray("\x02OK\x03")};
    QString command = QStringLiteral("S");
    EXPECT_EQ(WaitRegCas(h.host, QString(), command, 0), 0);
    // The sent text follows > and the received one follows <. The control characters 0x02 and 0x03
    // appear as their codes 2 and 3, while O and K stay readable.
    EXPECT_EQ(h.monitor.toPlainText(), QStringLiteral("\n>S\n<2OK3"));

    // Mode 1 shows the raw answer in place of the log; -1 writes no log.
    Host shown(QVariant(), true);
    shown.line.answers = {QByteArray("R1")};
    // The variable still holds the answer of the first exchange, so that is the command sent here.
    EXPECT_EQ(WaitRegCas(shown.host, QString(), command, 1), 0);
    EXPECT_EQ(shown.monitor.toPlainText(), QStringLiteral("R1\n<R1"));
    Host quiet(QVariant(), true);
    quiet.line.answers = {QByteArray("R2")};
    EXPECT_EQ(WaitRegCas(quiet.host, QString(), command, -1), 0);
    EXPECT_FALSE(quiet.monitor.toPlainText().contains(u'<'));
}

TEST_F(CashRegisterTest, PrintFileReceivesTheCommandInstead)
{
    Host h(QStringLiteral("CHR(6)"));
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QString command = QStringLiteral("STAMPA 1");
    // The call succeeds although 6 is expected and no answer is scripted: with a device passed,
    // the command goes there, ended by CR LF, and the line is left alone.
    EXPECT_EQ(WaitRegCas(h.host, QStringLiteral("6"), command, -1, &file), 0);
    EXPECT_EQ(file.data(), QByteArray("STAMPA 1\r\n"));
    EXPECT_TRUE(h.line.written.isEmpty());
}
