/*
 * Exercises the database helpers against a live data source: DBUtil's keyed update and remove with
 * quoted values and three-column keys, failure reporting through one message box, and the
 * Transaction guard's commit, rollback, refusal to nest and box shown only after rolling back.
 * Tests use the DbTest fixture's connection, its exec and scalar helpers and its recorder of shown
 * boxes. The PostgreSQL-only tests compare what a bare ODBC connection, opened by
 * valueOnPlainConnection without the program's session settings, finds as the default with what
 * the program's own connection enforces: isolation level, lock timeout, string quoting and driver
 * name.
 */
#include "Database/DatabaseUtil.h"
#include "Database/Transaction.h"

#include "DbTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <string>

#include <sql.h>
#include <sqlext.h>

namespace {

class ConnectionTest : public dbtest::DbTest {};

// The first value of a query on a connection made without the program's
// own settings ("" when it failed).
std::string valueOnPlainConnection(const std::string& connect, const char* sql)
{
    // Stays empty unless connect, execute, fetch and read all succeed, so any failure along the
    // way yields "".
    std::string value;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC requires the version attribute on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // SQLDriverConnect takes a non-const SQLCHAR*, so the connection string is copied into a
    // writable string.
    std::string text = connect;
    // With SQL_DRIVER_NOPROMPT and no window the driver connects from the string alone and never
    // opens a dialog.
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                       nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        // Zeroed so the text is terminated; SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO,
        // which a driver returns when it truncates a value longer than 255 characters.
        char buffer[256] = {};
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS))
            && SQL_SUCCEEDED(SQLFetch(st))
            && SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)))
            value = buffer;
        // The statement is freed before disconnecting, and the environment last, since the
        // connection handle was allocated from it.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return value;
}

// A key of three texts, the first compared ignoring case.
struct CourseColumns {
    // Depending on use, the three texts are either column names or the key's values.
    std::string a, b, c;
    std::vector<DBUtil::KeyPart> parts(const CourseColumns& names) const
    {
        // Pairs each column name from names with this object's value; only the first part has the
        // case-insensitive flag set.
        return {{names.a, a, true}, {names.b, b, false}, {names.c, c, false}};
    }
};

TEST_F(ConnectionTest, UpdateAndRemoveMatchQuotedValues)
{
    // The doubled quote is SQL's escape, so the stored value is O'Brien and DBUtil must quote the
    // apostrophe itself when matching.
    exec("INSERT INTO Session (Serialidentifier, Algorithm) VALUES ('s1', 'O''Brien')");
    exec("INSERT INTO Session (Serialidentifier, Algorithm) VALUES ('s2', 'Other')");

    EXPECT_TRUE(DBUtil::update(database, "Session", "Algorithm", "O'Brien", "O'Neill"));
    EXPECT_EQ(scalar("SELECT Algorithm FROM Session WHERE Serialidentifier = 's1'"), "O'Neill");

    // Matching no row is not a failure: both calls return true and show nothing.
    EXPECT_TRUE(DBUtil::update(database, "Session", "Algorithm", "nobody", "x")); // no row: no message
    EXPECT_TRUE(DBUtil::remove(database, "Session", "Algorithm", "nobody"));

    EXPECT_TRUE(DBUtil::remove(database, "Session", "Algorithm", "O'Neill"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Session"), "1");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ConnectionTest, CompositeKeyStatementsUseEveryColumnOfTheCourseCondition)
{
    // Sessions a and b share instructor and date and differ only in time, so only all three
    // columns single out a.
    exec("INSERT INTO Session (Serialidentifier, CourseInstructor, CourseDate, CourseTime) VALUES ('a', 'Anna', '2006-03-05', '10:00')");
    exec("INSERT INTO Session (Serialidentifier, CourseInstructor, CourseDate, CourseTime) VALUES ('b', 'Anna', '2006-03-05', '11:00')");
    exec("INSERT INTO Course (Instructor, Date, Time) VALUES ('Anna', '2006-03-05', '10:00')");
    CourseColumns sessionColumns{"CourseInstructor", "CourseDate", "CourseTime"};
    // The lower-case "anna" still matches the stored "Anna" because the first key part is compared
    // ignoring case.
    CourseColumns oldKey{"anna", "2006-03-05", "10:00"};
    CourseColumns newKey{"Bert", "2006-03-06", "09:30"};

    EXPECT_TRUE(DBUtil::updateWhere(database, "Session", oldKey, newKey, sessionColumns));
    EXPECT_EQ(scalar("SELECT CourseInstructor || ' ' || CourseDate || ' ' || CourseTime FROM Session WHERE Serialidentifier = 'a'"),
              "Bert 2006-03-06 09:30");
    // Session b keeping 11:00 shows that the time column was part of the condition.
    EXPECT_EQ(scalar("SELECT CourseTime FROM Session WHERE Serialidentifier = 'b'"), "11:00");

    // The Course table's own columns include Date and Time.
    EXPECT_TRUE(DBUtil::removeWhere(database, "Course", oldKey, CourseColumns{"Instructor", "Date", "Time"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Course"), "0");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ConnectionTest, AFailingStatementShowsOneBoxAndReportsFailure)
{
    // A statement on a missing table makes remove return false and show exactly one exclamation
    // box carrying the driver's SQLSTATE.
    EXPECT_FALSE(DBUtil::remove(database, "NoSuchTable", "Name", "x"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].flags, dbui::MB_OK | dbui::MB_ICONEXCLAMATION);
    EXPECT_NE(ui.boxes[0].text.find(L"SQLSTATE"), std::wstring::npos);
    std::wstring text = ui.boxes[0].text;
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    EXPECT_NE(text.find(L"nosuchtable"), std::wstring::npos) << "the driver's text names the table";
}

TEST_F(ConnectionTest, TransactionsCommitOrRollBack)
{
    ASSERT_TRUE(database.beginTransaction());
    exec("INSERT INTO Person (Name) VALUES ('Anna')");
    ASSERT_TRUE(database.rollback());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0");

    ASSERT_TRUE(database.beginTransaction());
    exec("INSERT INTO Person (Name) VALUES ('Bert')");
    ASSERT_TRUE(database.commit());
    // Reopening the connection afterwards and counting 2 shows Bert and Cleo were stored and Anna
    // was rolled back.
    exec("INSERT INTO Person (Name) VALUES ('Cleo')"); // back to one transaction per statement
    database.close();
    ASSERT_TRUE(database.open("DSN=tavocpr"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "2");
}

TEST_F(ConnectionTest, ATransactionShowsItsErrorOnlyAfterRollingBack)
{
    {
        Transaction transaction(database);
        ASSERT_TRUE(transaction.isOpen());
        exec("INSERT INTO Person (Name) VALUES ('Anna')");
        // Inside a transaction the failure only marks it failed; the box waits until the rollback
        // has released the locks.
        EXPECT_FALSE(DBUtil::remove(database, "NoSuchTable", "Name", "x"));
        EXPECT_TRUE(ui.boxes.empty()) << "no box while the transaction holds its locks";
        EXPECT_TRUE(transaction.failed());
        EXPECT_FALSE(transaction.commit()) << "a failure inside rolls everything back";
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(ui.boxes[0].duringTransaction);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0");

    {
        Transaction transaction(database);
        exec("INSERT INTO Person (Name) VALUES ('Bert')");
    } // left without commit
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0");

    Transaction transaction(database);
    exec("INSERT INTO Person (Name) VALUES ('Cleo')");
    EXPECT_TRUE(transaction.commit());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "1");
    // The committed transaction added no box: the only one is still the earlier failure's.
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(ConnectionTest, TransactionsDoNotNest)
{
    Transaction outer(database);
    ASSERT_TRUE(outer.isOpen());
    exec("INSERT INTO Person (Name) VALUES ('Anna')");
    {
        testsupport::LogCapture log;
        // A guard made while the connection already has a transaction is not open; the capture
        // keeps the logged message out of the test output.
        Transaction inner(database);
        EXPECT_FALSE(inner.isOpen());
    }
    EXPECT_TRUE(database.inTransaction()) << "the inner guard leaves the outer transaction alone";
    // The outer commit is refused and Anna's insert is rolled back, with one box shown after the
    // rollback.
    EXPECT_FALSE(outer.commit());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(ui.boxes[0].duringTransaction);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0");
}

TEST_F(ConnectionTest, ThePostgreSqlSessionQuotesTheStandardWay)
{
    if (!dbtest::usingPostgres())
        GTEST_SKIP() << "PostgreSQL only";
    EXPECT_EQ(scalar("SHOW standard_conforming_strings"), "on");
    // The C++ literal holds one backslash; with standard_conforming_strings on it is an ordinary
    // character and comes back unchanged.
    EXPECT_EQ(scalar("SELECT 'back\\slash'"), "back\\slash");
}

TEST_F(ConnectionTest, ThePostgreSqlRunUsesTheDriverItNames)
{
    if (!dbtest::usingPostgres())
        GTEST_SKIP() << "PostgreSQL only";
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetInfo(static_cast<SQLHDBC>(database.handle()), SQL_DRIVER_NAME, name, sizeof name, &length)));
    // psqlodbcw.so is the PostgreSQL driver's Unicode build and psqlodbca.so its ANSI build.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name)),
              dbtest::usingUnicodeDriver() ? "psqlodbcw.so" : "psqlodbca.so");
}

// Some sites make REPEATABLE READ or SERIALIZABLE the default of the server,
// of the database or of the data source. A transaction of the program reads
// at READ COMMITTED all the same: at those levels it would read as of its
// first statement, the wait for the write lock, and miss what the station it
// waited for wrote.
TEST_F(ConnectionTest, EveryPostgreSqlTransactionReadsCommittedRowsWhateverTheDefault)
{
    if (!dbtest::usingPostgres())
        GTEST_SKIP() << "PostgreSQL only";
    const std::string name = scalar("SELECT current_database()");
    struct Case {
        const char* level;
        bool ofTheDataSource; // else of the database
    };
    for (const Case& c : {Case{"repeatable read", false}, Case{"serializable", false}, Case{"serializable", true}}) {
        SCOPED_TRACE(std::string(c.level) + (c.ofTheDataSource ? " (data source)" : " (database)"));
        // Reset first so a level set on the database in an earlier case does not also apply to the
        // data-source case.
        exec("ALTER DATABASE " + name + " RESET default_transaction_isolation");
        if (!c.ofTheDataSource)
            exec("ALTER DATABASE " + name + " SET default_transaction_isolation = '" + c.level + "'");
        const std::string connect = c.ofTheDataSource
            ? "DSN=tavocpr;ConnSettings=SET default_transaction_isolation = '" + std::string(c.level) + "'"
            : std::string("DSN=tavocpr");
        // Confirms the stricter default really is in effect on a bare connection; otherwise the
        // later read committed checks would prove nothing.
        EXPECT_EQ(valueOnPlainConnection(connect, "SHOW transaction_isolation"), c.level)
            << "the default a connection finds";
        database.close();
        ASSERT_TRUE(database.open(connect)) << database.lastError().text;
        {
            Transaction transaction(database);
            ASSERT_TRUE(transaction.isOpen());
            EXPECT_EQ(scalar("SHOW transaction_isolation"), "read committed");
        }
        // The level remains read committed after the guard ends, so statements outside a
        // transaction read committed rows as well.
        EXPECT_EQ(scalar("SHOW transaction_isolation"), "read committed") << "outside a transaction too";
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ConnectionTest, APostgreSqlSessionWaitsForLocksAtMostItsTimeout)
{
    if (!dbtest::usingPostgres())
        GTEST_SKIP() << "PostgreSQL only";
    EXPECT_EQ(scalar("SHOW lock_timeout"), "2s") << "the data source's own setting";
    database.close();
    // An empty ConnSettings replaces the data source's own setting, leaving the program's 5s
    // timeout in effect.
    ASSERT_TRUE(database.open("DSN=tavocpr;ConnSettings="));
    EXPECT_EQ(scalar("SHOW lock_timeout"), "5s") << "the program's when the data source has none";
}

} // namespace
