// A database that another station holds locked, or whose file went away
// while the program uses it: every failure reaches the user as the database
// error box, nothing is reported as saved that was not, and nothing waits
// longer than the data source's lock timeout per statement.
#include "Database/AlgorithmTable.h"
#include "Database/DatabaseDialog.h"
#include "Database/OdbcUtil.h"
#include "Database/Transaction.h"

#include "DbTestSupport.h"
#include "ForeignLock.h"
#include "TestEditor.h"
#include "TestRecordsets.h"
#include "Utillib/GString.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace {

using dbtest::named;
using dbtest::TestEditor;
using Names = std::vector<std::string>;
using namespace dbui;
using dbtest::ForeignLock;

std::wstring lowerCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

class LockTest : public dbtest::DbTest, public ::testing::WithParamInterface<ForeignLock::Kind> {
protected:
    void addAlgorithms(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            exec("INSERT INTO Algorithm (Name) VALUES ('" + std::string(name) + "')");
    }
    Names storedNames()
    {
        AlgorithmTable table(database);
        table.open("");
        return dbtest::column(static_cast<AlgorithmTable&>(table), &AlgorithmTable::Name);
    }
    // The boxes shown are database error boxes that tell of the lock: one,
    // or one per statement of a cascade, which goes on after a failure.
    void expectLockReported(bool oneBox = true)
    {
        ASSERT_FALSE(ui.boxes.empty());
        if (oneBox) {
            EXPECT_EQ(ui.boxes.size(), 1u);
        }
        for (const auto& box : ui.boxes) {
            EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_NE(lowerCase(box.text).find(L"lock"), std::wstring::npos) << GString::to_string(box.text);
        }
        ui.boxes.clear();
    }
};

TEST_P(LockTest, ANewEntrySavedDuringALockIsReportedAndSavedLater)
{
    addAlgorithms({"A"});
    TestEditor editor;
    editor.start();
    editor.onNew();
    editor.shown = named("Mine", 120);

    ForeignLock lock(GetParam());
    ASSERT_TRUE(lock.held()) << lock.failure();
    EXPECT_FALSE(editor.save());
    expectLockReported();
    EXPECT_TRUE(editor.isNewEntry());
    EXPECT_EQ(editor.buttonState() & 3, 3) << "the entry is still unsaved";
    lock.release();

    EXPECT_EQ(storedNames(), (Names{"A"}));
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(storedNames(), (Names{"A", "Mine"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(LockTest, AnEditSavedDuringALockIsReportedAndKeptForAnotherTry)
{
    addAlgorithms({"A", "B"});
    TestEditor editor;
    editor.start();
    ASSERT_FALSE(editor.moveToRecord(named("B")));
    editor.shown.eccRateHigh = 130;

    ForeignLock lock(GetParam());
    ASSERT_TRUE(lock.held()) << lock.failure();
    EXPECT_FALSE(editor.save());
    expectLockReported();
    EXPECT_EQ(editor.shown.eccRateHigh, 130);
    EXPECT_EQ(editor.stored().eccRateHigh, 110);
    lock.release();

    EXPECT_EQ(scalar("SELECT CAST(eccRateHigh AS INTEGER) FROM Algorithm WHERE Name = 'B'"), "110");
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(scalar("SELECT CAST(eccRateHigh AS INTEGER) FROM Algorithm WHERE Name = 'B'"), "130");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(LockTest, ARenameDuringALockChangesNothing)
{
    addAlgorithms({"Old"});
    exec("INSERT INTO Session (Serialidentifier, Algorithm) VALUES ('s', 'Old')");
    TestEditor editor;
    editor.start();
    ASSERT_FALSE(editor.moveToRecord(named("Old")));
    editor.shown.Name = "New";

    ForeignLock lock(GetParam());
    ASSERT_TRUE(lock.held()) << lock.failure();
    EXPECT_FALSE(editor.save());
    expectLockReported();
    lock.release();

    EXPECT_EQ(storedNames(), (Names{"Old"}));
    EXPECT_EQ(scalar("SELECT Algorithm FROM Session"), "Old");
    EXPECT_EQ(editor.stored().Name, "Old");
}

TEST_P(LockTest, ADeleteDuringALockIsReportedAndTheRowStays)
{
    addAlgorithms({"A", "B"});
    ui.answers = {IDYES};
    TestEditor editor;
    editor.start();
    ASSERT_FALSE(editor.moveToRecord(named("A")));

    ForeignLock lock(GetParam());
    ASSERT_TRUE(lock.held()) << lock.failure();
    EXPECT_FALSE(editor.deleteRecord(true));
    ASSERT_FALSE(ui.boxes.empty());
    ui.boxes.erase(ui.boxes.begin()); // the question before deleting
    expectLockReported(false);
    EXPECT_FALSE(editor.isNewEntry());
    EXPECT_EQ(editor.shown.Name, "A");
    lock.release();

    EXPECT_EQ(storedNames(), (Names{"A", "B"}));
}

// A table that counts its reads.
class CountingTable : public AlgorithmTable {
public:
    CountingTable()
        : AlgorithmTable(database)
    {
    }
    bool Open(const std::string& table) override
    {
        ++reads;
        return AlgorithmTable::Open(table);
    }
    int reads = 0;
};

TEST_F(LockTest, AReadDuringAFullLockIsTriedOnceAndKeepsTheRowsReadBefore)
{
    addAlgorithms({"A", "B"});
    CountingTable table;
    ASSERT_TRUE(table.open(""));
    ASSERT_TRUE(table.MoveLast());
    table.reads = 0;

    ForeignLock lock(ForeignLock::Full);
    ASSERT_TRUE(lock.held()) << lock.failure();
    EXPECT_FALSE(table.restart());
    EXPECT_EQ(table.reads, 1) << "the driver waited for the lock already";
    expectLockReported();
    EXPECT_TRUE(table.IsOpen());
    EXPECT_EQ(table.Name, "B");
    EXPECT_EQ(dbtest::column(static_cast<AlgorithmTable&>(table), &AlgorithmTable::Name), (Names{"A", "B"}));
    lock.release();

    exec("INSERT INTO Algorithm (Name) VALUES ('C')");
    EXPECT_TRUE(table.restart());
    EXPECT_EQ(dbtest::column(static_cast<AlgorithmTable&>(table), &AlgorithmTable::Name), (Names{"A", "B", "C"}));
}

// The database file removed, or overwritten by something that is no
// database, while the editor has it open: a save is refused with the error
// box, the editor keeps the entry, and the file is not brought back empty.
TEST_F(LockTest, ADatabaseFileThatVanishedOrBrokeRefusesToSave)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "a database file is SQLite's";
    enum Damage { Removed, Overwritten };
    struct Case {
        Damage damage;
        bool newEntry;
    };
    const Case cases[] = {{Removed, true}, {Removed, false}, {Overwritten, true}, {Overwritten, false}};
    for (const Case& c : cases) {
        std::string failure;
        database.close();
        ASSERT_TRUE(dbtest::freshDatabase(failure)) << failure;
        ASSERT_TRUE(database.open("DSN=tavocpr"));
        addAlgorithms({"A"});
        ui.boxes.clear();
        TestEditor editor;
        editor.start();
        if (c.newEntry) {
            editor.onNew();
            editor.shown = named("Mine");
        } else {
            ASSERT_FALSE(editor.moveToRecord(named("A")));
            editor.shown.eccRateHigh = 130;
        }

        std::string file = dbtest::databaseFile();
        if (c.damage == Removed) {
            ASSERT_TRUE(std::filesystem::remove(file));
        } else {
            std::ofstream junk(file, std::ios::trunc | std::ios::binary);
            junk << std::string(4096, 'x');
        }
        EXPECT_FALSE(editor.save()) << c.damage << c.newEntry;
        ASSERT_EQ(ui.boxes.size(), 1u) << c.damage << c.newEntry;
        EXPECT_EQ(ui.boxes[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_NE(ui.boxes[0].text.find(L"SQLSTATE"), std::wstring::npos);
        EXPECT_EQ(editor.isNewEntry(), c.newEntry);
        EXPECT_EQ(editor.buttonState() & 1, 1) << "still unsaved";
        if (c.damage == Removed) {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
}

// A connection finds the table whose lock its transactions take at its
// first begin. While another station or tool holds the whole file past the
// lock timeout that read fails, and so does the begin, told as any lock:
// no transaction runs without the write lock.
TEST_F(LockTest, ABeginThatCannotFindItsLockFailsAndIsTold)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "the server's lock needs no table";
    addAlgorithms({"A"});
    database.close();
    ASSERT_TRUE(database.open("DSN=tavocpr")) << "a connection that has not begun a transaction yet";
    {
        ForeignLock lock(ForeignLock::Full);
        ASSERT_TRUE(lock.held()) << lock.failure();
        {
            Transaction transaction(database);
            EXPECT_FALSE(transaction.isOpen());
        }
        EXPECT_FALSE(database.inTransaction());
        expectLockReported();
    }
    ASSERT_TRUE(database.beginTransaction());
    {
        ForeignLock other(ForeignLock::Write);
        EXPECT_FALSE(other.held()) << "the transaction holds the write lock";
    }
    ASSERT_TRUE(database.rollback());
    ForeignLock after(ForeignLock::Write);
    EXPECT_TRUE(after.held()) << after.failure();
}

// Runs statements on the database file through the sqlite3 program (which
// knows table modules the station's driver lacks); true when it ran them.
bool runSqlite3(const std::string& statements)
{
    const std::string file = dbtest::databaseFile();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sqlite3", "sqlite3", "-bail", file.c_str(), statements.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file of the user's own may hold tables of any kind beside the program's,
// or only such tables: a begin takes the write lock all the same. A file
// without tables has nothing to lock until a table is made in it.
TEST_F(LockTest, ABeginTakesTheWriteLockWhateverTablesTheFileHolds)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "the server's lock needs no table";
    const std::string onlyTheUsers = "DROP TABLE Algorithm; DROP TABLE Course; DROP TABLE Events; DROP TABLE Person; "
                                     "DROP TABLE Scenario; DROP TABLE Session; ";
    struct Case {
        const char* what;
        std::string file;          // statements run on the file beforehand
        std::string onConnection;  // a statement of the station's connection before it begins
        bool locked;
    };
    const Case cases[] = {
        {"a table without row ids, first by name", "CREATE TABLE \"AAA\"(k TEXT PRIMARY KEY) WITHOUT ROWID;", "", true},
        {"a temporary table of the program's name", "", "CREATE TEMP TABLE Algorithm(k)", true},
        {"only the user's, without row ids", onlyTheUsers + "CREATE TABLE Zeta(k TEXT PRIMARY KEY) WITHOUT ROWID;", "",
         true},
        {"only the user's, of a name that needs quoting", onlyTheUsers + "CREATE TABLE \"0 \"\"x\"\"\"(k);", "", true},
        {"only the user's, of letters this station cannot show", onlyTheUsers + "CREATE TABLE \"\u7530\u4E2D\"(k);", "",
         true},
        {"only the user's, first a virtual one of a module the station lacks",
         onlyTheUsers + "CREATE VIRTUAL TABLE AAA USING zipfile('none.zip'); CREATE TABLE Zeta(k);", "", true},
        {"no tables", onlyTheUsers, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        database.close();
        ASSERT_TRUE(dbtest::freshDatabase(failure)) << failure;
        ASSERT_TRUE(c.file.empty() || runSqlite3(c.file));
        ASSERT_TRUE(database.open("DSN=tavocpr"));
        if (!c.onConnection.empty())
            exec(c.onConnection);
        ASSERT_TRUE(database.beginTransaction()) << database.lastError().text;
        {
            ForeignLock other(ForeignLock::Write);
            EXPECT_EQ(other.held(), !c.locked);
        }
        ASSERT_TRUE(database.rollback());
    }
    // The file without tables gets one while the station runs.
    ASSERT_TRUE(runSqlite3("CREATE TABLE Later(k);"));
    ASSERT_TRUE(database.beginTransaction()) << database.lastError().text;
    {
        ForeignLock other(ForeignLock::Write);
        EXPECT_FALSE(other.held()) << "the table made meanwhile is locked";
    }
    ASSERT_TRUE(database.rollback());
    EXPECT_TRUE(ui.boxes.empty());
}

// A data source may tell the driver to only pretend transactions: the
// program's transactions are real all the same, so that they hold the lock
// and take effect all at once.
TEST_F(LockTest, ADataSourceThatPretendsTransactionsGetsRealOnes)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "a setting of the SQLite driver";
    database.close();
    ASSERT_TRUE(database.open("DSN=tavocpr_notxn")) << database.lastError().text;
    ASSERT_TRUE(database.beginTransaction());
    exec("INSERT INTO Person (Name) VALUES ('Pretended')");
    {
        ForeignLock other(ForeignLock::Write);
        EXPECT_FALSE(other.held()) << "the transaction holds the write lock";
    }
    ASSERT_TRUE(database.rollback());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0") << "the rollback took the row back";
}

// The table of the lock renamed while the program runs (by a tool): the
// next begin looks for another and takes its lock.
TEST_F(LockTest, ATableOfTheLockThatWentAwayIsLookedForAgain)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "the server's lock needs no table";
    ASSERT_TRUE(database.beginTransaction());
    ASSERT_TRUE(database.rollback());
    exec("ALTER TABLE Algorithm RENAME TO Aside");
    ASSERT_TRUE(database.beginTransaction()) << database.lastError().text;
    {
        ForeignLock other(ForeignLock::Write);
        EXPECT_FALSE(other.held());
    }
    ASSERT_TRUE(database.rollback());
}

// However the server's default isolation is set, a transaction that waited
// for another station's write lock reads what that station committed.
TEST_F(LockTest, ATransactionThatWaitedForTheWriteLockReadsWhatTheHolderCommitted)
{
    int held[2];
    int go[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(go), 0);
    database.close(); // no connection crosses the fork
    databaseOpen = false;
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(held[0]);
        ::close(go[1]);
        Database other;
        bool ok = other.open("DSN=tavocpr") && other.beginTransaction()
            && other.execute("INSERT INTO Person (Name) VALUES ('Held')");
        char c = ok ? '1' : '0';
        ok = ::write(held[1], &c, 1) == 1 && ::read(go[0], &c, 1) == 1 && c == 'g' && ok;
        // Commits once the other station waits for the lock.
        if (ok && dbtest::usingPostgres()) {
            bool waiting = false;
            for (int tries = 0; ok && !waiting && tries < 1000; ++tries) {
                std::vector<std::vector<std::string>> rows;
                DbError error;
                ok = odbc::selectTexts(other,
                                       "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                                       "database = (SELECT oid FROM pg_database WHERE datname = current_database())",
                                       rows, error);
                waiting = ok && !rows.empty() && rows[0][0] != "0";
                if (!waiting)
                    ::usleep(10 * 1000);
            }
            ok = ok && waiting;
        } else if (ok) {
            ::usleep(300 * 1000);
        }
        ok = ok && other.commit();
        ::_exit(ok ? 0 : 1);
    }
    ::close(held[1]);
    ::close(go[0]);
    char c = 0;
    const bool holding = ::read(held[0], &c, 1) == 1 && c == '1';
    ::close(held[0]);
    openDatabase();
    const bool ready = holding && databaseOpen && dbtest::waitLongerForLocks(database);
    // Told to go on either way, so that it ends.
    c = ready ? 'g' : 's';
    const bool told = ::write(go[1], &c, 1) == 1;
    ::close(go[1]);
    bool began = false;
    std::string seen;
    if (ready && told) {
        began = database.beginTransaction();
        if (began) {
            seen = scalar("SELECT COUNT(*) FROM Person WHERE Name = 'Held'");
            database.rollback();
        }
    }
    int status = -1;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(ready && told) << "the other station held the lock";
    ASSERT_TRUE(began) << database.lastError().text;
    EXPECT_EQ(seen, "1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it committed after this station had waited";
}

INSTANTIATE_TEST_SUITE_P(Locks, LockTest, ::testing::Values(ForeignLock::Write, ForeignLock::Full),
                         [](const auto& info) { return info.param == ForeignLock::Write ? "WriteLock" : "FullLock"; });

} // namespace

// Another station reads through the whole lock timeout of this station's
// commit (a long read, a backup): the commit fails, and the transaction is
// gone with it, so that its rows are not stored and other stations can write.
TEST_F(LockTest, ACommitRefusedWhileAnotherStationReadsLeavesNoTransactionBehind)
{
    if (dbtest::usingPostgres())
        GTEST_SKIP() << "a PostgreSQL reader never holds a writer's commit back";
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const std::string file = dbtest::databaseFile();
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(in[1]);
        ::close(out[0]);
        ::execlp("sqlite3", "sqlite3", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // A read transaction that stays open until it is told to end.
    const std::string read = "BEGIN;\nSELECT 'read ' || COUNT(*) FROM Algorithm;\n";
    ASSERT_EQ(::write(in[1], read.data(), read.size()), static_cast<ssize_t>(read.size()));
    char answer[64] = {};
    ASSERT_GT(::read(out[0], answer, sizeof answer - 1), 0);
    ASSERT_EQ(std::string(answer).rfind("read ", 0), 0u) << answer;
    {
        Transaction transaction(database);
        ASSERT_TRUE(transaction.isOpen());
        EXPECT_TRUE(database.execute("INSERT INTO Algorithm (Name) VALUES ('Refused')"));
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_FALSE(database.inTransaction());
    ::close(in[1]); // the reader ends
    int status = 0;
    ::waitpid(reader, &status, 0);
    ::close(out[0]);
    ui.boxes.clear();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Algorithm WHERE Name = 'Refused'"), "0") << "the refused commit stored nothing";
    ForeignLock other(ForeignLock::Write);
    EXPECT_TRUE(other.held()) << "another station can write again: " << other.failure();
}
