/*
 * Installs the built-in guidelines and scenarios. installDefaultContent does nothing unless the
 * shared database is open and readPatchLevel gives 0. It then opens one Transaction on the
 * database and asks defaultsMissing whether any built-in item exists. Only when none does are the
 * algorithms inserted, then the scenarios that name them. A read failure sets readFailed through
 * logReadFailure, and a write failure is logged through logFailure; either one makes the
 * transaction fail.
 */
#include "Database/DefaultContentInstaller.h"

#include "Database/AlgorithmTable.h"
#include "Database/Database.h"
#include "Database/ScenarioTable.h"
#include "Database/SessionRecord.h"
#include "Database/Transaction.h"
#include "Utillib/LogStream.h"
#include "Utillib/RegistryKey.h"
#include "config/TrainingMode.h"

namespace {

struct BuiltInScenario {
    const char* name;
    std::int32_t duration;
    const char* algorithm;
};

// One table drives both the existence check and the insertions. Each scenario names one of the two
// algorithms by name, and insertDefaultAlgorithms writes those first in the same transaction.
const BuiltInScenario builtInScenarios[] = {
    {"10 minute BLS (AHA)", 600, AlgorithmTable::ahaName},  {"20 minute BLS (AHA)", 1200, AlgorithmTable::ahaName},
    {"5 minute BLS (AHA)", 300, AlgorithmTable::ahaName},   {"10 minute BLS (ERC)", 600, AlgorithmTable::ercName},
    {"20 minute BLS (ERC)", 1200, AlgorithmTable::ercName}, {"5 minute BLS (ERC)", 300, AlgorithmTable::ercName},
};

void logFailure(const char* what, const DbError& error)
{
    LogStream::instance() << std::string("Built-in content: ") + what + " could not be written: " + error.text + "\n";
}

} // namespace

void DefaultContentInstaller::installDefaultContent()
{
    // Closed tables would find nothing and the writes would fail one by one.
    if (!databaseOpen)
        return;
    // readPatchLevel also answers 0 when the key or its value cannot be read, so an installation
    // without the value counts as new.
    if (readPatchLevel() != 0)
        return;
    // The check and the insertions are one transaction, which holds the
    // database's write lock: a station that starts at the same time waits
    // for it and then finds the content stored, so that one set is ever
    // stored. A failure (logged) stores nothing, and the next start tries again.
    Transaction transaction(database);
    // When the guard holds no open transaction, nothing is checked or written, and the next start
    // tries again.
    if (!transaction.isOpen())
        return;
    bool done = true;
    // The member outlives a call, so it is reset here. Otherwise a read failure from an earlier
    // run would fail this one.
    readFailed = false;
    // The && stops before the scenarios when the guidelines could not be written; the scenarios
    // would otherwise name guidelines that are not stored.
    if (defaultsMissing())
        done = insertDefaultAlgorithms() && insertDefaultScenarios();
    // Content that could not be looked for is not known to be missing.
    if (readFailed)
        done = false;
    if (!done)
        transaction.fail();
    transaction.commit();
}

std::uint32_t DefaultContentInstaller::readPatchLevel()
{
    RegistryKey key(platform::HKEY_LOCAL_MACHINE);
    DWORD level = 0;
    // Either failure, the key or the "Patch level" value, yields 0.
    if (!key.open(platform::HKEY_LOCAL_MACHINE, installationKey) || !key.readDword("Patch level", level))
        return 0;
    return level;
}

bool DefaultContentInstaller::defaultsMissing()
{
    AlgorithmTable algorithms(database);
    if (!algorithms.open("")) {
        logReadFailure("the guidelines", algorithms.lastError());
        return false;
    }
    // One built-in guideline found ends the check, and nothing is added. A guideline of that name
    // whose record is not marked builtIn does not count.
    for (const char* name : {AlgorithmTable::ahaName, AlgorithmTable::ercName})
        if (algorithms.findByName(name).builtIn)
            return false;
    ScenarioTable scenarios(database);
    if (!scenarios.open("")) {
        logReadFailure("the scenarios", scenarios.lastError());
        return false;
    }
    // A scenario counts as present when the record found by name has a non-empty Algorithm.
    for (const BuiltInScenario& s : builtInScenarios)
        if (!scenarios.findByName(s.name).Algorithm.empty())
            return false;
    return true;
}

void DefaultContentInstaller::logReadFailure(const char* what, const DbError& error)
{
    readFailed = true;
    LogStream::instance() << std::string("Built-in content: ") + what + " could not be read: " + error.text + "\n";
}

bool DefaultContentInstaller::insertDefaultAlgorithms()
{
    AlgorithmTable table(database);
    if (!table.open("")) {
        logFailure("the guidelines", table.lastError());
        return false;
    }
    // One record serves both guidelines; only Name and initVent change in the loop below. builtIn
    // marks them for the check in defaultsMissing.
    Algorithm a;
    a.compDepthHigh = 50;
    a.compDepthLow = 40;
    a.compRelaxHigh = 60;
    a.compRelaxLow = 40;
    a.compRelaxRecc = 50;
    a.eccRateHigh = 110;
    a.eccRateLow = 90;
    a.ventCompRatioDoubleComp = 30;
    a.ventCompRatioDoubleVent = 2;
    a.ventCompRatioSingleComp = 30;
    a.ventCompRatioSingleVent = 2;
    a.vRateHigh = 6;
    a.vRateLow = 3;
    a.vVolHigh = 0.6;
    a.vVolLow = 0.5;
    a.builtIn = true;
    bool success = true;
    struct Guideline {
        const char* name;
        std::int32_t initVent;
    };
    for (const Guideline& g : {Guideline{AlgorithmTable::ahaName, 2}, Guideline{AlgorithmTable::ercName, 0}}) {
        const char* name = g.name;
        a.Name = name;
        a.initVent = g.initVent;
        // The loop goes on after a failed item, so every failing item is logged under its own
        // name, and the result is false if any failed.
        bool written = table.AddNew();
        if (written) {
            table.setRecord(a);
            written = table.Update();
        }
        if (!written) {
            logFailure(name, table.lastError());
            success = false;
        }
    }
    return success;
}

bool DefaultContentInstaller::insertDefaultScenarios()
{
    ScenarioTable table(database);
    if (!table.open("")) {
        logFailure("the scenarios", table.lastError());
        return false;
    }
    bool success = true;
    for (const BuiltInScenario& s : builtInScenarios) {
        ScenarioRecord r;
        r.Name = s.name;
        r.Duration = s.duration;
        r.Algorithm = s.algorithm;
        r.RegisterEvents = 1;
        // Every built-in scenario registers events and uses TWO_PERSON mode.
        r.TrainingMode = TWO_PERSON;
        bool written = table.AddNew();
        if (written) {
            table.setRecord(r);
            written = table.Update();
        }
        if (!written) {
            logFailure(s.name, table.lastError());
            success = false;
        }
    }
    return success;
}

void DefaultContentInstaller::writePatchLevel(std::uint32_t level)
{
    RegistryKey key(platform::HKEY_LOCAL_MACHINE);
    if (key.open(platform::HKEY_LOCAL_MACHINE, installationKey))
        key.writeDword("Patch level", level);
}
