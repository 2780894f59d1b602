// A LIKE search with a long search text: 100 notes of 20 000 characters searched for the first
// 1 000 or 10 000 characters of one of them, in the other case, bound as the windows bind it,
// with and without a […] class in the pattern. The cost must grow with the pattern's length and no
// faster: the 10 000-character search at most 12 times the 1 000-character one.
#include "EngineCatalogues.h"
#include "platform/db/ReadMemory.h"
#include "platform/db/Recordset.h"

namespace
{

constexpr int noteRows = 100;
constexpr int noteLength = 20000;

// The text of note `n`: words and numbers, different from note to note.
QString noteText(int n)
{
    QString text;
    text.reserve(noteLength);
    for (int i = 0; text.size() < noteLength; ++i)
        text += QStringLiteral("Parola%1 ").arg((i * 7919 + n * 104729) % 100000);
    return text.left(noteLength);
}

EngineCatalogues
    catalogues(QStringLiteral("zavro_likebench"), QStringLiteral("D:\\DODERI\\ALTRO\\DIZIONARI.mdf"),
               QStringLiteral("DIZIONARI"), [](db::Session &session, db::Connection &c) {
                   db::createFromDefinition(
                       session, QStringLiteral("CREATE TABLE tbNote (Id INT NOT NULL PRIMARY KEY, Testo NTEXT)"));
                   c.BeginTrans();
                   for (int n = 1; n <= noteRows; ++n)
                       c.Execute(QStringLiteral("INSERT INTO tbNote (Id, Testo) VALUES (?, ?)"), {n, noteText(n)});
                   c.CommitTrans();
               });

// Arg 0: the engine (0 embedded, 1 server); 1: the search text's length; 2: with a class.
void BM_LikeLongSearchText(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    const int length = int(state.range(1));
    db::Connection c;
    c.Open(catalogues.connectionString(engine));
    // the start of the first note, in the other case: every note is read, the first found
    QString pattern = noteText(1).left(length).toUpper() + u'%';
    if (state.range(2) != 0)
        pattern = QStringLiteral("[P]") + pattern.mid(1);
    const QString search = QStringLiteral("SELECT COUNT(*) FROM tbNote WHERE Testo LIKE ?");
    for (auto _ : state) {
        const int found = c.OpenRecordset(search, {pattern})->fields().Item(0).Value().toInt();
        if (found != 1) {
            state.SkipWithError("the search did not find the note");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_LikeLongSearchText)
    ->ArgsProduct({{0, 1}, {1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads(); // as the program sets it
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    catalogues.clear();
    return 0;
}
