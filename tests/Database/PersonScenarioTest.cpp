/*
 * Tests the person, course, scenario and event tables against a live test database. The cases
 * cover lookups that ignore letter case, adds that happen only for new names (also across station
 * processes and inside a caller's transaction), and renames and cascading removes that reach every
 * Session, Course and Events column naming the row. They also check that names a station's code
 * page cannot show are refused instead of being matched by their "?" reading. Rows are seeded with
 * raw SQL through insert and exec and read back with column and scalar. The open recordsets are
 * then checked to see that they were refreshed. ui.boxes collects the message boxes, so an empty
 * list shows the user was never asked or warned.
 */
#include "Database/CourseTable.h"
#include "Database/DatabaseDialog.h"
#include "Database/EventTable.h"
#include "Database/PersonTable.h"
#include "Database/ScenarioTable.h"
#include "Database/SessionTable.h"
#include "Database/Transaction.h"
#include "Utillib/GString.h"
#include "platform/CodePage.h"

#include "DbTestSupport.h"
#include "FakeCombo.h"
#include "StationProcesses.h"
#include "TestRecordsets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Names = std::vector<std::string>;

// Names that a careless statement would break on.
const char* const trickyName = "O'Brien'); DELETE FROM Session; --";

// Adds SQL helpers to dbtest::DbTest. That base class supplies the connection, exec, scalar and
// the ui whose boxes the tests inspect.
class PersonScenarioTest : public dbtest::DbTest {
protected:
    void insert(const std::string& table, const std::string& columns, const std::string& values)
    {
        // The statement is built by concatenation, so `values` must already be SQL literals. Text
        // that may hold an apostrophe goes through q first.
        exec("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")");
    }
    // Wraps DBUtil::quote's output in single quotes, giving a whole text literal for insert. This
    // is how trickyName is stored as one value.
    static std::string q(const std::string& text) { return "'" + DBUtil::quote(text) + "'"; }
    // One column of every row, in the order they were stored.
    Names column(const std::string& table, const std::string& col)
    {
        // Rows are ordered by id, so the result follows the order in which the rows were inserted.
        Names values;
        // The count is taken once, and then each row is read with its own query.
        int n = std::stoi(scalar("SELECT COUNT(*) FROM " + table));
        for (int i = 0; i < n; ++i)
            values.push_back(scalar("SELECT " + col + " FROM " + table + " ORDER BY id LIMIT 1 OFFSET " + std::to_string(i)));
        return values;
    }
};

TEST_F(PersonScenarioTest, PersonsRoundTripAndAreAddedOnlyWhenNew)
{
    insert("Person", "Name, Instructor, Phone", "'Anna', TRUE, '123'");
    PersonTable t(database);
    // Before open, addIfNew adds nothing and reports false.
    EXPECT_FALSE(t.addIfNew("Bert", false)); // not open
    ASSERT_TRUE(t.open(""));
    PersonRecord anna = t.getRecord();
    EXPECT_EQ(anna.Name, "Anna");
    EXPECT_EQ(anna.Instructor, 1);
    EXPECT_EQ(anna.Phone, "123");

    // "anna" matches the stored "Anna" ignoring case, so no second row is added. An empty name is
    // refused as well.
    EXPECT_FALSE(t.addIfNew("anna", false));
    EXPECT_FALSE(t.addIfNew("", true));
    EXPECT_TRUE(t.addIfNew(trickyName, true));
    // The second add sees the first without a restart, so the count stays at two rows.
    EXPECT_FALSE(t.addIfNew(trickyName, true)); // seen by the same table without a refresh
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "2");
    // restart re-reads the rows, so MoveLast reaches the row that addIfNew inserted.
    ASSERT_TRUE(t.restart());
    ASSERT_TRUE(t.MoveLast());
    PersonRecord added = t.getRecord();
    EXPECT_EQ(added.Name, trickyName);
    // An added person gets "0" for both counters and an empty address. Instructor comes from
    // addIfNew's second argument.
    EXPECT_EQ(added.CPRCourses, "0");
    EXPECT_EQ(added.Resuscitations, "0");
    EXPECT_EQ(added.Address, "");
    EXPECT_EQ(added.Instructor, 1);

    // "name" reads the same as "Name", but "instructor" yields empty text and an assertion
    // containing "false" in the log.
    EXPECT_EQ(t.getField("Name"), t.getField("name"));
    testsupport::LogCapture log;
    EXPECT_EQ(t.getField("instructor"), "");
    EXPECT_TRUE(log.hasAssertion("false"));
    EXPECT_EQ(t.countWhere("Name", trickyName), 1);
    // countWhere leaves the table's filter as it found it, which is empty.
    EXPECT_EQ(t.m_strFilter, "");
}

// Another station added the person after this table read its rows: the
// name is looked for when it is to be inserted, not in the rows read before.
TEST_F(PersonScenarioTest, APersonAnotherStationAddedMeanwhileIsNotAddedAgain)
{
    PersonTable t(database);
    ASSERT_TRUE(t.open(""));
    {
        // A second connection on the test data source stands for another station. It is closed
        // before t looks again.
        Database other;
        ASSERT_TRUE(other.open("DSN=tavocpr")) << other.lastError().text;
        ASSERT_TRUE(other.execute("INSERT INTO Person (Name, Instructor) VALUES ('Dana Fox', FALSE)"));
        other.close();
    }
    // "dana FOX" matches the other station's "Dana Fox" ignoring case, even though t read its rows
    // before that insert.
    EXPECT_FALSE(t.addIfNew("dana FOX", false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "1");
    EXPECT_TRUE(t.addIfNew("Eli Gold", false));
    EXPECT_EQ(column("Person", "Name"), (Names{"Dana Fox", "Eli Gold"}));
    EXPECT_TRUE(ui.boxes.empty());
}

// With the Person table dropped the insert cannot succeed. addIfNew then returns false and logs
// the name it could not add.
TEST_F(PersonScenarioTest, AFailedAddIsAFailureAndIsLogged)
{
    PersonTable t(database);
    ASSERT_TRUE(t.open(""));
    exec("DROP TABLE Person");
    testsupport::LogCapture log;
    EXPECT_FALSE(t.addIfNew("Carl", false));
    EXPECT_NE(log.text().find("Person 'Carl' could not be added"), std::string::npos);
}

// Two planners add the same new participant at the same moment, round by
// round, each station in a process of its own: every name is stored once,
// exactly one of them was told it added it, and neither add failed (the
// other finds the name stored; a failure is logged).
TEST_F(PersonScenarioTest, TwoStationsAddingOneNewPersonAtOnceStoreItOnce)
{
    // Each round uses its own name, so every round is a fresh race for one new person.
    constexpr int rounds = 20;
    std::vector<int> adders;
    // The stations log here too.
    testsupport::LogCapture log;
    {
        // Runs in each forked station, on that process's own connection, with a PersonTable of its
        // own.
        dbtest::StationProcesses stations(2, [](int station, int round) {
            PersonTable persons(database);
            // The second station types the name in another letter case.
            const std::string name = (station == 0 ? "Guest " : "GUEST ") + std::to_string(round);
            // A station answers true only if the table opened and its add stored the row.
            return persons.open("") && persons.addIfNew(name, false);
        });
        // True only if both stations forked and reported ready before the first round.
        ASSERT_TRUE(stations.started(2));
        for (int round = 0; round < rounds; ++round) {
            const std::vector<bool> added = stations.round();
            // The number of stations that reported an add this round. 1 is expected, so exactly
            // one winner and no double insert.
            adders.push_back(static_cast<int>(std::count(added.begin(), added.end(), true)));
        }
    }
    ASSERT_TRUE(databaseOpen);
    EXPECT_EQ(adders, std::vector<int>(rounds, 1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), std::to_string(rounds));
    // Lowercasing merges "Guest 3" with "GUEST 3", so 20 distinct values means no name was stored
    // in both cases.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT lower(Name)) FROM Person"), std::to_string(rounds));
    // A losing station must find the name stored instead of failing its insert.
    EXPECT_EQ(log.text().find("could not be added"), std::string::npos) << log.text();
}

// Inside a caller's transaction the look and the insert join it, and go
// with its rollback.
TEST_F(PersonScenarioTest, AnAddInsideACallersTransactionGoesWithIt)
{
    PersonTable t(database);
    ASSERT_TRUE(t.open(""));
    {
        // The Transaction stays open until the end of this scope. No commit is called.
        Transaction outer(database);
        ASSERT_TRUE(outer.isOpen());
        EXPECT_TRUE(t.addIfNew("Hal", false));
        // addIfNew did not end the caller's transaction, and its row is visible on the same
        // connection.
        EXPECT_TRUE(database.inTransaction());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "1");
    }
    // The scope ended without a commit, and the added row is gone with the transaction.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "0");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PersonScenarioTest, TheInstructorFilterListsInstructorsAndIsTakenBackAfterwards)
{
    insert("Person", "Name, Instructor", "'Anna', TRUE");
    insert("Person", "Name, Instructor", "'Bert', FALSE");
    PersonTable t(database);
    ASSERT_TRUE(t.open(""));
    dbtest::FakeCombo combo;
    // The same filter in two letter cases must give the same result.
    for (const char* filter : {"Instructor = TRUE", "instructor = true"}) {
        // The combo starts with a stale entry and a current text, to show that fillCombo replaces
        // the entries and keeps the text.
        combo.entries = {"Anna"};
        combo.text = "Anna";
        t.fillCombo(combo, "name", filter);
        EXPECT_EQ(combo.entries, (Names{"Anna"})) << filter;
        EXPECT_EQ(combo.text, "Anna");
        // The table's filter is empty again after fillCombo.
        EXPECT_EQ(t.m_strFilter, "");
        // Bert is still counted, so the instructor filter did not stay on the table.
        EXPECT_EQ(t.count("Bert"), 1);
    }
}

TEST_F(PersonScenarioTest, RenamingAPersonReachesEverySessionAndCourse)
{
    const std::string old = trickyName;
    // s1 holds the tricky name in lower case, so the rename must match ignoring case.
    insert("Session", "Serialidentifier, PersonVentilation", "'s1', " + q("o'brien'); delete from session; --"));
    insert("Session", "Serialidentifier, PersonChestCompression, ApprovedBy", "'s2', " + q(old) + ", " + q(old));
    insert("Session", "Serialidentifier, CourseInstructor", "'s3', " + q(old));
    // s4 names someone else and must come through unchanged.
    insert("Session", "Serialidentifier, PersonVentilation", "'s4', 'Other'");
    insert("Course", "Instructor, Date, Time", q(old) + ", '2006-03-05', '09:30'");
    PersonTable persons(database);
    SessionTable sessions(database);
    CourseTable courses(database);
    ASSERT_TRUE(persons.open("") && sessions.open("") && courses.open(""));

    // No Person row is inserted here. The rename is checked only by the columns that name the
    // person.
    EXPECT_TRUE(persons.rename(old, "New"));
    EXPECT_EQ(column("Session", "PersonVentilation"), (Names{"New", "", "", "Other"}));
    EXPECT_EQ(column("Session", "PersonChestCompression"), (Names{"", "New", "", ""}));
    EXPECT_EQ(column("Session", "ApprovedBy"), (Names{"", "New", "", ""}));
    EXPECT_EQ(column("Session", "CourseInstructor"), (Names{"", "", "New", ""}));
    EXPECT_EQ(dbtest::column(courses, &CourseTable::Instructor), (Names{"New"})); // refreshed
    // The open SessionTable shows the new name as well, so it was refreshed too.
    EXPECT_EQ(dbtest::column(sessions, &SessionTable::PersonVentilation), (Names{"New", "", "", "Other"}));

    // Without the cascade only the person goes, and all four sessions remain.
    EXPECT_TRUE(persons.remove("new", false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Session"), "4");
    insert("Person", "Name", "'New'");
    insert("Person", "Name", "'Keep'");
    // With the cascade, the sessions naming New in any role go (s1 to s3), along with the course
    // New teaches.
    EXPECT_TRUE(persons.remove("New", true));
    EXPECT_EQ(column("Session", "Serialidentifier"), (Names{"s4"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Course"), "0");
    // The open recordsets were refreshed and show only the remaining rows.
    EXPECT_EQ(dbtest::column(persons, &PersonTable::Name), (Names{"Keep"}));
    EXPECT_EQ(dbtest::column(sessions, &SessionTable::Serialidentifier), (Names{"s4"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PersonScenarioTest, CourseCascadesFindTheInstructorInEveryLetterCase)
{
    // The course names "ärzte" and its sessions "Ärzte" and "ÄRZTE", as a change of case alone leaves them.
    insert("Course", "Instructor, Date, Time", "'\xE4rzte', '2006-03-05', '09:30'");
    struct Row {
        const char* serial;
        const char* instructor;
        const char* time;
    };
    // s1 and s2 differ from the course's instructor only in case. s3 has another time, and s4
    // another instructor.
    for (const Row& r : {Row{"s1", "\xC4rzte", "09:30"}, Row{"s2", "\xC4RZTE", "09:30"}, Row{"s3", "\xC4rzte", "11:00"},
                         Row{"s4", "Bert", "09:30"}})
        insert("Session", "Serialidentifier, CourseInstructor, CourseDate, CourseTime",
               q(r.serial) + ", " + q(r.instructor) + ", '2006-03-05', " + q(r.time));
    CourseTable courses(database);
    ASSERT_TRUE(courses.open(""));

    // Only the date and time change. The sessions that match ignoring case follow, and they take
    // the instructor as the new key writes it.
    EXPECT_TRUE(courses.rename(CourseKey("\xE4rzte", "2006-03-05", "09:30"), CourseKey("\xE4rzte", "2006-03-06", "10:00")));
    EXPECT_EQ(column("Session", "CourseDate || ' ' || CourseTime"),
              (Names{"2006-03-06 10:00", "2006-03-06 10:00", "2006-03-05 11:00", "2006-03-05 09:30"}));
    // s1 and s2 now carry the key's spelling. s3 did not match the old time and keeps its own.
    EXPECT_EQ(column("Session", "CourseInstructor"), (Names{"\xE4rzte", "\xE4rzte", "\xC4rzte", "Bert"}));

    // The course row now stores the instructor in a third letter case, while the key passed to
    // remove uses the original one.
    exec("UPDATE Course SET Instructor = '\xC4RZTE', Date = '2006-03-06', Time = '10:00'");
    // The cascade still finds s1 and s2 by instructor ignoring case, and leaves s3 and s4.
    EXPECT_TRUE(courses.remove(CourseKey("\xE4rzte", "2006-03-06", "10:00"), true));
    EXPECT_EQ(column("Session", "Serialidentifier"), (Names{"s3", "s4"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Course"), "0");
    EXPECT_TRUE(ui.boxes.empty());
}

// The station's code page, put back to Western when the test ends.
struct StationCodePage {
    // EXPECT_TRUE reports a code page that cannot be set without stopping the test.
    explicit StationCodePage(unsigned codePage) { EXPECT_TRUE(platform::setAnsiCodePage(codePage)); }
    ~StationCodePage() { platform::setAnsiCodePage(1252); }
};

// SQL for a text of these code points followed by `rest`, on either data source.
std::string codePoints(const std::vector<unsigned>& letters, const std::string& rest)
{
    // Each code point becomes char(n) or chr(n), the data source's function for a character from
    // its number, joined with ||.
    std::string sql;
    for (unsigned c : letters)
        sql += (sql.empty() ? "" : " || ") + std::string(dbtest::usingPostgres() ? "chr(" : "char(") + std::to_string(c) + ")";
    return sql + " || '" + rest + "'";
}

// Two names that read alike on a station whose code page lacks their
// letters: 田中 and 山田 both read "??" in Western (1252), 𠮷田 and 𡈽田 both
// "?田" in Japanese (932). A name read that way must never pick rows: what
// would name both is refused, and a course picks its rows by its stored name.
// The person editor deletes by the row's id and cascades only when no other
// row carries the name: a name that merely reads like another's here must
// not let the row go without its sessions, nor pick the other's.
TEST_F(PersonScenarioTest, TheEditorRefusesToDeleteANameThatReadsLikeAnother)
{
    // Both names are written by a connection that runs before this station's code page is set.
    const std::string tanaka = codePoints({0x7530, 0x4E2D}, ""), yamada = codePoints({0x5C71, 0x7530}, "");
    {
        Database other;
        ASSERT_TRUE(other.open("DSN=tavocpr")) << other.lastError().text;
        for (const std::string& sql : {"INSERT INTO Person (Name) VALUES (" + tanaka + ")",
                                       "INSERT INTO Person (Name) VALUES (" + yamada + ")",
                                       "INSERT INTO Session (Serialidentifier, PersonVentilation) VALUES ('t', " + tanaka + ")"})
            ASSERT_TRUE(other.execute(sql)) << other.lastError().text;
        other.close();
    }
    StationCodePage station(1252);
    // A dialog over its own PersonTable. It shows rows into `shown`, reads back the same record,
    // reports no edits and answers every prompt with fixed text.
    struct PersonEditor : DatabaseDialog<PersonTable> {
        PersonTable persons{database};
        PersonRecord shown;
        PersonEditor() { table = &persons; }
        void showRecord(const PersonRecord& rec) override { shown = rec; }
        PersonRecord readRecord() override { return shown; }
        bool isChanged() override { return false; }
        void enableButtons(int) override {}
        std::wstring messageText(int) override { return L"prompt"; }
        void notifyChanged() override {}
    } editor;
    // Sorting by id makes onFirst show the first inserted person, the one whose session is stored.
    editor.persons.m_strSort = "id";
    ASSERT_TRUE(editor.persons.open(""));
    editor.onFirst();
    ASSERT_EQ(editor.shown.Name, "??");
    // The user confirms the delete, so the refusal comes from the name check and not from the
    // prompt.
    ui.answers = {dbui::IDYES};
    // The refusal leaves both persons and the session in place, and it is shown to the user as
    // unshownNameMessage.
    EXPECT_FALSE(editor.deleteRecord(true));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, DBUtil::unshownNameMessage());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Person"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Session"), "1");
}

TEST_F(PersonScenarioTest, NamesThatReadAlikeHereAreNeverPickedByTheirReading)
{
    struct Case {
        unsigned codePage;
        std::vector<unsigned> a, b;
        std::wstring reading;
    };
    // Per code page, two names that read alike there, and the text they both read as.
    const Case cases[] = {{1252, {0x7530, 0x4E2D}, {0x5C71, 0x7530}, L"??"},
                          {932, {0x20BB7, 0x7530}, {0x2123D, 0x7530}, L"?\x7530"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // Each case starts from empty tables. ui.boxes is cleared too, so refused counts from 0.
        for (const char* table : {"Person", "Session", "Course", "Scenario", "Events"})
            exec(std::string("DELETE FROM ") + table);
        ui.boxes.clear();
        const std::string a = codePoints(c.a, ""), b = codePoints(c.b, "");
        const std::string aBls = codePoints(c.a, " BLS"), bBls = codePoints(c.b, " BLS");
        {
            // The station that stored them shows both names.
            Database other;
            ASSERT_TRUE(other.open("DSN=tavocpr")) << other.lastError().text;
            for (const std::string& sql :
                 {"INSERT INTO Person (Name) VALUES (" + a + ")",
                  "INSERT INTO Session (Serialidentifier, PersonVentilation) VALUES ('s1', " + a + ")",
                  "INSERT INTO Session (Serialidentifier, CourseInstructor, CourseDate, CourseTime) VALUES ('s2', " + b
                      + ", '2006-03-05', '09:30')",
                  "INSERT INTO Session (Serialidentifier, CourseInstructor, CourseDate, CourseTime) VALUES ('s3', " + a
                      + ", '2006-03-05', '09:30')",
                  "INSERT INTO Course (Instructor, Date, Time) VALUES (" + a + ", '2006-03-05', '09:30')",
                  "INSERT INTO Course (Instructor, Date, Time) VALUES (" + b + ", '2006-03-05', '09:30')",
                  "INSERT INTO Scenario (Name) VALUES (" + aBls + ")", "INSERT INTO Scenario (Name) VALUES (" + bBls + ")",
                  "INSERT INTO Events (Scenario, Name) VALUES (" + aBls + ", 'a')",
                  "INSERT INTO Events (Scenario, Name) VALUES (" + bBls + ", 'b')"})
                ASSERT_TRUE(other.execute(sql)) << other.lastError().text;
            other.close();
        }
        // Declared inside the loop, so each case sets its code page and puts back 1252 at the end
        // of the iteration.
        StationCodePage station(c.codePage);
        const std::string reading = GString::to_string(c.reading);
        auto rows = [this](const std::string& where) { return scalar("SELECT COUNT(*) FROM " + where); };
        // Checks that the running number of boxes reached `boxes` and that the last box is the
        // refusal message. It must have been shown outside any transaction.
        auto refused = [this](std::size_t boxes) {
            ASSERT_EQ(ui.boxes.size(), boxes);
            EXPECT_EQ(ui.boxes.back().text, DBUtil::unshownNameMessage());
            EXPECT_FALSE(ui.boxes.back().duringTransaction);
        };

        PersonTable persons(database);
        ASSERT_TRUE(persons.open(""));
        ASSERT_EQ(persons.Name, reading);
        // persons.Name is the "?" reading, which could name either stored person. The rename is
        // therefore refused.
        EXPECT_FALSE(persons.rename(persons.Name, "Tanaka"));
        refused(1);
        {
            // As the person editor deletes: the row by its id, then the cascade.
            Transaction transaction(database);
            ASSERT_TRUE(persons.Delete());
            EXPECT_FALSE(persons.remove(reading, true));
            // The refused cascade spoils the transaction, so the commit fails and the row deleted
            // by id comes back.
            EXPECT_FALSE(transaction.commit());
        }
        // The second refusal's box is shown only after the transaction ended.
        refused(2);
        // The statements refuse it themselves, whoever calls them.
        EXPECT_FALSE(DBUtil::update(database, "Session", "PersonVentilation", reading, "Tanaka"));
        refused(3);
        // Both code paths left every stored row as it was.
        EXPECT_EQ(rows("Person WHERE Name = " + a), "1");
        EXPECT_EQ(rows("Session WHERE PersonVentilation = " + a), "1");
        EXPECT_EQ(rows("Session WHERE CourseInstructor = " + b), "1");
        EXPECT_EQ(rows("Course"), "2");

        ScenarioTable scenarios(database);
        ASSERT_TRUE(scenarios.open(""));
        ASSERT_EQ(scenarios.Name, reading + " BLS");
        // rename and remove each add a refusal, which brings the total to 5.
        EXPECT_FALSE(scenarios.rename(scenarios.Name, "BLS"));
        EXPECT_FALSE(scenarios.remove(scenarios.Name, true));
        refused(5);
        ScenarioEvents events(scenarios.Name);
        std::vector<EventRecord> list;
        // edit refuses a scenario named by its reading and leaves the list empty.
        EXPECT_FALSE(events.edit(list));
        EXPECT_TRUE(list.empty());
        refused(6);
        // A live session of it gets the built-in buttons, not another scenario's events.
        EXPECT_EQ(events.load().size(), ScenarioEvents::defaultEvents(scenarios.Name).size());
        list = ScenarioEvents::defaultEvents(scenarios.Name);
        // Saving even the built-in list under the reading is refused, so no "?" row is written.
        EXPECT_FALSE(events.save(list));
        refused(7);
        EXPECT_EQ(rows("Events WHERE Scenario = " + aBls), "1");
        EXPECT_EQ(rows("Events WHERE Scenario = " + bBls), "1");
        EXPECT_EQ(rows("Events WHERE Scenario LIKE '%?%'"), "0");
        EXPECT_EQ(rows("Scenario"), "2");

        // A course read from its row carries its instructor as stored.
        CourseTable courses(database);
        // Sorting by id puts the course of `a` first.
        courses.m_strSort = "id";
        ASSERT_TRUE(courses.open(""));
        const CourseKey key = courses.getRecord().getKey();
        EXPECT_EQ(key.instructor, reading);
        // The key read from the row matches the reading in text, yet instructorShown is false: it
        // is marked as a name this station cannot show.
        EXPECT_FALSE(key.instructorShown());
        CourseKey moved = key;
        moved.date = "2006-03-06";
        // The source key comes from the row, so the rename picks a's sessions by the stored name.
        // It writes that name back, never the "?" reading.
        EXPECT_TRUE(courses.rename(key, CourseKey(reading, "2006-03-06", "09:30")));
        EXPECT_EQ(rows("Session WHERE CourseDate = '2006-03-06' AND CourseInstructor = " + a), "1");
        EXPECT_EQ(rows("Session WHERE CourseDate = '2006-03-05' AND CourseInstructor = " + b), "1");
        EXPECT_EQ(rows("Session WHERE CourseInstructor LIKE '%?%'"), "0");
        // A key typed as this station reads it names either instructor.
        EXPECT_FALSE(courses.remove(CourseKey(reading, "2006-03-05", "09:30"), true));
        refused(8);
        // moved was copied from the row's key, so the cascade removes only s3, a's session on the
        // new date.
        EXPECT_TRUE(courses.remove(moved, true));
        EXPECT_EQ(rows("Session"), "2");
        EXPECT_EQ(rows("Session WHERE CourseInstructor = " + b), "1");
        // Eight boxes are the eight refusals counted above, with no other message.
        EXPECT_EQ(ui.boxes.size(), 8u);
    }
}

TEST_F(PersonScenarioTest, ScenariosAreFoundIgnoringCaseElseGiveTheDefaults)
{
    insert("Scenario", "Name, Duration, Algorithm, RegisterEvents, TrainingMode", "'10 minute BLS (AHA)', 600, 'A', FALSE, 2");
    ScenarioTable t(database);
    // Before open, findByName returns a record with an empty name.
    EXPECT_EQ(t.findByName("10 minute BLS (AHA)").Name, ""); // not open
    ASSERT_TRUE(t.open(""));
    ScenarioRecord found = t.findByName("10 MINUTE bls (aha)");
    EXPECT_EQ(found.Name, "10 minute BLS (AHA)");
    EXPECT_EQ(found.Algorithm, "A");
    // FALSE is read back as 0.
    EXPECT_EQ(found.RegisterEvents, 0);
    EXPECT_EQ(found.TrainingMode, 2);
    // After a match the cursor stays on the matching row.
    EXPECT_FALSE(t.IsEOF()); // on the match

    ScenarioRecord missing = t.findByName("none");
    EXPECT_EQ(missing.Name, "");
    // When nothing matches, findByName gives the default record: no name, a duration of 600,
    // RegisterEvents and TrainingMode 1. The cursor is left at EOF.
    EXPECT_EQ(missing.Duration, 600);
    EXPECT_EQ(missing.Algorithm, "");
    EXPECT_EQ(missing.RegisterEvents, 1);
    EXPECT_EQ(missing.TrainingMode, 1);
    EXPECT_TRUE(t.IsEOF());

    ScenarioRecord r;
    r.setName(L"No limit");
    // -1 is stored as it is and read back by a lookup ignoring case.
    r.Duration = -1;
    ASSERT_TRUE(t.AddNew());
    t.setRecord(r);
    ASSERT_TRUE(t.Update());
    EXPECT_EQ(t.findByName("no limit").Duration, -1);
    EXPECT_EQ(t.count("NO LIMIT"), 1);
    // A field left unset in the record is stored as empty text.
    EXPECT_EQ(t.getField("Algorithm"), "");
}

TEST_F(PersonScenarioTest, RenamingAndDeletingAScenarioReachEveryReference)
{
    const std::string old = trickyName;
    for (const char* serial : {"s1", "s2", "s3"})
        insert("Session", "Serialidentifier, Scenario", std::string("'") + serial + "', " + q(old));
    insert("Session", "Serialidentifier, Scenario", "'s4', 'Other'");
    for (int i = 0; i < 5; ++i)
        insert("Events", "Scenario, \"order\", Name", q(old) + ", " + std::to_string(i) + ", 'e" + std::to_string(i) + "'");
    insert("Course", "Instructor, Date, Time, DefaultScenario", "'I', '2006-03-05', '09:30', " + q(old));
    insert("Scenario", "Name", q(old));
    ScenarioTable scenarios(database);
    SessionTable sessions(database);
    CourseTable courses(database);
    dbtest::EventSet events;
    ASSERT_TRUE(scenarios.open("") && sessions.open("") && courses.open("") && events.Open("Events"));
    // Registered as an Events table, so the events recordset is refreshed along with the rename
    // and the remove.
    tablePool.add(&events, tableKind::Events);

    EXPECT_TRUE(scenarios.rename(old, "New"));
    EXPECT_EQ(column("Session", "Scenario"), (Names{"New", "New", "New", "Other"}));
    EXPECT_EQ(column("Events", "Scenario"), (Names(5, "New")));
    EXPECT_EQ(column("Course", "DefaultScenario"), (Names{"New"}));
    EXPECT_EQ(dbtest::column(courses, &CourseTable::DefaultScenario), (Names{"New"}));
    // Gives the Scenario row the new name, so that remove finds it.
    exec("UPDATE Scenario SET Name = 'New'");

    // Matched ignoring case. The cascade removes the scenario's sessions and events, and empties
    // the course's DefaultScenario without deleting the course.
    EXPECT_TRUE(scenarios.remove("NEW", true));
    EXPECT_EQ(column("Session", "Serialidentifier"), (Names{"s4"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Scenario"), "0");
    // The course stays, proposing nothing now.
    EXPECT_EQ(dbtest::column(courses, &CourseTable::DefaultScenario), (Names{""}));
    EXPECT_EQ(dbtest::column(sessions, &SessionTable::Serialidentifier), (Names{"s4"}));
    EXPECT_TRUE(dbtest::column(events, &dbtest::EventSet::Name).empty());

    // Without the cascade only the Scenario row goes; a later one of that name takes the events over.
    insert("Scenario", "Name", "'Kept'");
    insert("Events", "Scenario, Name", "'Kept', 'e'");
    EXPECT_TRUE(scenarios.remove("Kept", false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "1");
    // Events left behind are loaded for a scenario of the same name, matched ignoring case.
    EXPECT_EQ(ScenarioEvents("kept").load().size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());
    // Unregistered before the local `events` goes out of scope, because the pool holds a pointer
    // to it.
    tablePool.remove(&events);
}

TEST_F(PersonScenarioTest, EventsAreSavedNumberedAndLoadedInTheirOrder)
{
    ScenarioEvents events("O'Brien's");
    std::vector<EventRecord> list = events.load();
    // With no stored rows, load returns the seven built-in events and writes nothing.
    ASSERT_EQ(list.size(), 7u); // the built-in list, not stored
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "0");

    std::reverse(list.begin(), list.end());
    // Saving renumbers Order from 0 in list order, so the reversed list starts with Pulse.
    EXPECT_TRUE(events.save(list));
    EXPECT_EQ(list[0].Name, "Pulse");
    EXPECT_EQ(list[6].Order, 6);
    // Rows that move on disk (a server writes an updated row anew) still come back in their order.
    exec("UPDATE Events SET Scenario = 'elsewhere' WHERE Name = 'Airway'");
    exec("UPDATE Events SET Scenario = 'O''Brien''s' WHERE Name = 'Airway'");
    ScenarioTable scenarios(database);
    ASSERT_TRUE(scenarios.open(""));
    // Two renames move every event to another scenario and back.
    EXPECT_TRUE(scenarios.rename("O'Brien's", "Renamed"));
    EXPECT_TRUE(scenarios.rename("Renamed", "O'Brien's"));
    Names names;
    std::vector<int> orders;
    for (const EventRecord& e : events.load()) {
        names.push_back(e.Name);
        orders.push_back(e.Order);
    }
    // load returns the events by their Order, whatever the row order on disk.
    EXPECT_EQ(names, (Names{"Pulse", "Breathing", "Head-tilt", "Airway", "Phone", "Shake & shout", "Own safety"}));
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    std::vector<EventRecord> none;
    // Saving an empty list deletes the stored events, so load falls back to the built-in seven.
    EXPECT_TRUE(events.save(none));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "0");
    EXPECT_EQ(events.load().size(), 7u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PersonScenarioTest, AnEventSaveThatFailsAnywhereChangesNothing)
{
    bool pg = dbtest::usingPostgres();
    // The data source refuses to delete any event, or to insert one named "Bad".
    struct Case {
        const char* operation;
        const char* when;
    };
    // The first case refuses every delete, so the old events cannot be cleared. The second refuses
    // only the insert of "Bad", after the delete has run.
    for (const Case& c : {Case{"DELETE", "TRUE"}, Case{"INSERT", "NEW.Name = 'Bad'"}}) {
        exec("DELETE FROM Events");
        ScenarioEvents events("S");
        std::vector<EventRecord> list = events.load();
        ASSERT_TRUE(events.save(list));
        if (pg) {
            // Postgres needs a trigger function that raises. The other data source raises inside
            // the trigger body, with a WHEN condition.
            exec(std::string("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF ") + c.when
                 + " THEN RAISE EXCEPTION 'refused'; END IF; "
                 "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$");
            exec(std::string("CREATE TRIGGER refuse BEFORE ") + c.operation
                 + " ON Events FOR EACH ROW EXECUTE FUNCTION refuse()");
        } else {
            exec(std::string("CREATE TRIGGER refuse BEFORE ") + c.operation + " ON Events WHEN " + c.when
                 + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        // A shorter list with one refused row: the save must fail as a whole.
        list.resize(3);
        list[1].Name = "Bad";
        EXPECT_FALSE(events.save(list)) << c.operation;
        EXPECT_EQ(ui.boxes.size(), 1u) << c.operation;
        // The seven earlier rows remain, so the partial delete or insert was undone. The user saw
        // exactly one box.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "7") << c.operation;
        EXPECT_EQ(events.load().size(), 7u) << c.operation;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events WHERE Name = 'Bad'"), "0") << c.operation;
        // Trigger and function are dropped so that the next case starts clean.
        exec(pg ? "DROP TRIGGER refuse ON Events" : "DROP TRIGGER refuse");
        if (pg)
            exec("DROP FUNCTION refuse()");
        ui.boxes.clear();
    }

    ScenarioEvents closed("S");
    // With the connection marked closed, load gives no events, not even the built-in ones, and
    // save fails.
    databaseOpen = false;
    std::vector<EventRecord> list;
    EXPECT_TRUE(closed.load().empty());
    EXPECT_FALSE(closed.save(list));
    databaseOpen = true;
}

TEST_F(PersonScenarioTest, EventRowsCountByScenarioAndPosition)
{
    insert("Events", "Scenario, \"order\", Name", "'S', 1, 'a'");
    insert("Events", "Scenario, \"order\", Name", "'s', 1, 'b'");
    insert("Events", "Scenario, \"order\", Name", "'S', 2, 'c'");
    EventTable t(database);
    ASSERT_TRUE(t.open(""));
    // The scenario matches ignoring case and the position must match, so "S" 1 and "s" 1 count and
    // "S" 2 does not.
    EXPECT_EQ(t.count(EventKey{"S", 1}), 2);
    // The field name is taken in any letter case.
    EXPECT_EQ(t.getField("NAME"), "c");
    // Even with a position no row has, remove leaves no rows: all three share the scenario
    // ignoring case.
    EXPECT_TRUE(t.remove(EventKey{"s", 5}, false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Events"), "0");
    // Both BOF and EOF show that the open table was re-read and is now empty.
    EXPECT_TRUE(t.IsBOF() && t.IsEOF()); // refreshed
}

} // namespace
