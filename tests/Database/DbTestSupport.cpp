/*
 * Sets up the ODBC data sources for the database tests and renews the database behind them before
 * each test. prepareOdbc writes odbcinst.ini and odbc.ini into a temporary directory once per
 * process. It keeps that directory, the SQLite file path and the PostgreSQL database name in a
 * function-static ProcessState. databaseFile and freshDatabase call prepareOdbc first, so the
 * environment points at the files before any connection opens. freshDatabase drops and recreates
 * the server database, or removes the SQLite file, and then runs the schema script through
 * splitScript and runScript. DbTest::SetUp ties these together, and scalar reads one value through
 * raw ODBC calls.
 */
#include "DbTestSupport.h"

#include "Database/DbText.h"
#include "support/TestSupport.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace dbtest {

namespace {

// TAVO_PG_INFO is the server's file, then options after commas: the test
// runner passes one variable to a test reliably, not a list of them.
std::vector<std::string> infoParts()
{
    std::vector<std::string> parts;
    const char* value = std::getenv("TAVO_PG_INFO");
    if (!value)
        return parts;
    std::istringstream in(value);
    std::string part;
    // For "/tmp/pg.info,unicode,serializable" this gives three parts: the file, then two options.
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

bool hasOption(const std::string& option)
{
    const std::vector<std::string> parts = infoParts();
    // Options are searched from the second part on, so a file path spelled like an option never
    // counts as one.
    return parts.size() > 1 && std::find(parts.begin() + 1, parts.end(), option) != parts.end();
}

std::map<std::string, std::string> readInfo()
{
    std::map<std::string, std::string> info;
    const std::vector<std::string> parts = infoParts();
    if (parts.empty())
        return info;
    std::ifstream in(parts[0]);
    std::string line;
    while (std::getline(in, line)) {
        // Lines split at the first '=': "user=a=b" gives key "user" and value "a=b". Lines without
        // '=' are skipped, and a repeated key keeps its last value.
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            info[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return info;
}

struct ProcessState {
    testsupport::TempDir dir;
    std::string databaseFile;
    std::string pgDatabase;
    bool prepared = false;
};

ProcessState& state()
{
    // A function-local static, so there is one state per process, built on first use; its
    // temporary directory lasts until the process ends.
    static ProcessState s;
    return s;
}

std::string schemaPath(const char* name) { return std::string(TAVO_SOURCE_DIR) + "/db/" + name; }

} // namespace

bool usingPostgres() { return std::getenv("TAVO_PG_INFO") != nullptr; }

bool usingUnicodeDriver() { return usingPostgres() && hasOption("unicode"); }

std::string serverIsolation()
{
    // When both options are given, repeatable read wins because it is checked first.
    if (hasOption("repeatable_read"))
        return "repeatable read";
    if (hasOption("serializable"))
        return "serializable";
    return std::string();
}

bool waitLongerForLocks(Database& db)
{
    // Both settings mean 30 seconds: '30s' on PostgreSQL, and 30000 milliseconds for busy_timeout.
    return db.execute(usingPostgres() ? "SET lock_timeout = '30s'" : "PRAGMA busy_timeout = 30000");
}

void prepareOdbc()
{
    ProcessState& s = state();
    if (s.prepared)
        return;
    // The flag is set before anything is written, so every later call returns at once.
    s.prepared = true;
    s.databaseFile = s.dir.file("tavocpr.db");
    // The process id keeps test processes that run at once against one server from sharing a
    // database.
    s.pgDatabase = "tavo_test_" + std::to_string(::getpid());
    {
        std::ofstream drivers(s.dir.file("odbcinst.ini"));
        drivers << "[SQLite3]\nDriver=libsqlite3odbc.so\n\n"
                << "[PostgreSQL ANSI]\nDriver=psqlodbca.so\n\n"
                << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n";
    }
    {
        std::ofstream sources(s.dir.file("odbc.ini"));
        if (usingPostgres()) {
            std::map<std::string, std::string> info = readInfo();
            // Both drivers of the PostgreSQL ODBC package serve a station.
            std::string driver = usingUnicodeDriver() ? "PostgreSQL Unicode" : "PostgreSQL ANSI";
            std::string common = "Driver=" + driver + "\nServername=127.0.0.1\nPort=" + info["port"]
                + "\nUsername=" + info["user"] + "\n";
            // The same short lock timeout as on SQLite below.
            sources << "[tavocpr]\n" << common << "Database=" << s.pgDatabase << "\nConnSettings=SET lock_timeout = 2000\n\n"
                    << "[tavoadmin]\n" << common << "Database=postgres\n";
        } else {
            // A short lock timeout: the driver would otherwise wait 100 s on a lock.
            sources << "[tavocpr]\nDriver=SQLite3\nDatabase=" << s.databaseFile << "\nTimeout=2000\n\n"
                    // The same file, with transactions the driver only pretends.
                    << "[tavocpr_notxn]\nDriver=SQLite3\nDatabase=" << s.databaseFile << "\nTimeout=2000\nNoTXN=1\n";
        }
    }
    ::setenv("ODBCSYSINI", s.dir.path().c_str(), 1);
    ::setenv("ODBCINI", s.dir.file("odbc.ini").c_str(), 1);
}

std::string databaseFile()
{
    prepareOdbc();
    // prepareOdbc still runs on PostgreSQL, so the configuration exists before anyone connects.
    return usingPostgres() ? std::string() : state().databaseFile;
}

std::vector<std::string> splitScript(const std::string& text)
{
    std::vector<std::string> statements;
    std::istringstream in(text);
    std::string line;
    std::string current;
    // inBody flips at each "$$", so semicolons inside a function body do not end a statement. "AS
    // $$ BEGIN" opens a body, and "$$ LANGUAGE plpgsql;" closes it and ends the statement.
    bool inBody = false;
    while (std::getline(in, line)) {
        std::size_t first = line.find_first_not_of(" \t\r");
        // A line counts as a comment only when "--" is its first non-blank text; trailing comments
        // stay in the statement.
        if (first == std::string::npos || line.compare(first, 2, "--") == 0)
            continue;
        for (std::size_t at = line.find("$$"); at != std::string::npos; at = line.find("$$", at + 2))
            inBody = !inBody;
        std::size_t last = line.find_last_not_of(" \t\r");
        if (!inBody && line[last] == ';') {
            // The ';' and any blanks after it are dropped: "CREATE TABLE t(a);  " becomes "CREATE
            // TABLE t(a)".
            current += line.substr(0, last);
            statements.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    // Text after the last terminating ';' is never pushed.
    return statements;
}

bool runScript(Database& db, const std::string& path, std::string& failure)
{
    std::string text = testsupport::readFile(path);
    // An empty file is reported the same way as an unreadable one.
    if (text.empty()) {
        failure = "cannot read " + path;
        return false;
    }
    for (const std::string& statement : splitScript(text))
        if (!db.execute(statement)) {
            failure = statement + "\n" + db.lastError().text;
            return false;
        }
    return true;
}

bool freshDatabase(std::string& failure)
{
    prepareOdbc();
    ProcessState& s = state();
    if (usingPostgres()) {
        Database admin;
        // The admin source connects to the "postgres" database because the test database cannot be
        // dropped by a connection to itself.
        if (!admin.open("DSN=tavoadmin")) {
            failure = "admin connection: " + admin.lastError().text;
            return false;
        }
        // WITH (FORCE) ends connections still open to the old database, so the drop does not wait
        // on them.
        if (!admin.execute("DROP DATABASE IF EXISTS " + s.pgDatabase + " WITH (FORCE)")
            || !admin.execute("CREATE DATABASE " + s.pgDatabase)) {
            failure = admin.lastError().text;
            return false;
        }
        // Some sites make every transaction of the server or the database
        // REPEATABLE READ or SERIALIZABLE by default.
        const std::string isolation = serverIsolation();
        if (!isolation.empty()
            && !admin.execute("ALTER DATABASE " + s.pgDatabase + " SET default_transaction_isolation = '" + isolation
                              + "'")) {
            failure = admin.lastError().text;
            return false;
        }
    } else {
        std::error_code ignored;
        // The error_code overload reports a missing file without throwing, and that error is
        // ignored.
        std::filesystem::remove(s.databaseFile, ignored);
    }
    Database setup;
    if (!setup.open("DSN=tavocpr")) {
        failure = "connection: " + setup.lastError().text;
        return false;
    }
    return runScript(setup, schemaPath(usingPostgres() ? "schema-postgres.sql" : "schema-sqlite.sql"), failure);
}

void DbTest::SetUp()
{
    std::string failure;
    ASSERT_TRUE(freshDatabase(failure)) << failure;
    openDatabase();
    ASSERT_TRUE(databaseOpen) << database.lastError().text;
    ASSERT_TRUE(ui.boxes.empty());
    // reset_val is the value that new sessions start with, so this confirms the ALTER DATABASE
    // reached the test's own connection.
    if (!serverIsolation().empty()) {
        ASSERT_EQ(scalar("SELECT reset_val FROM pg_settings WHERE name = 'default_transaction_isolation'"),
                  serverIsolation())
            << "the database's default isolation";
    }
}

void DbTest::TearDown()
{
    database.close();
    databaseOpen = false;
}

void DbTest::exec(const std::string& sql)
{
    ASSERT_TRUE(database.execute(sql)) << sql << "\n" << database.lastError().text;
}

std::string DbTest::scalar(const std::string& sql)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(database.handle()), &st);
    std::string text = dbtext::toUtf8(sql);
    std::string result;
    if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))
        && SQL_SUCCEEDED(SQLFetch(st))) {
        char buffer[1024] = {};
        SQLLEN indicator = 0;
        // A value longer than 1023 bytes is cut to fit the buffer, and NULL leaves the result
        // empty.
        if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator)) && indicator != SQL_NULL_DATA)
            result = dbtext::fromUtf8(buffer);
    } else {
        ADD_FAILURE() << "query failed: " << sql;
    }
    // The statement handle is freed on every path, whatever the query returned.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return result;
}

} // namespace dbtest
