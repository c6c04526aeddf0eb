// The long steps of maintenance tell their progress between pieces, so a window can
// redraw, and stop when asked, leaving nothing half written.

#include <functional>
#include <ostream>

#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Maintenance.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

class MaintenanceStepsTest : public QuorlTest {
protected:
    // Some megabytes of customers: several pieces of every copy.
    void fill(const QString &path, int rows)
    {
        db::Connection connection;
        connection.Open(QStringLiteral("Data Source=") + path);
        // Each row's Notes holds the hex of 1000 random bytes, 2000 characters, so 6000 rows put
        // about 12 million characters into the file. The recursive CTE yields the numbers 1 to
        // rows, with one insert per number.
        connection.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO Customer (Name, Notes) SELECT hex(randomblob(8)), "
                                          "hex(randomblob(1000)) FROM n")
                               .arg(rows));
    }
    QString copyPath() const { return worldDir() + QStringLiteral("/copy.db"); }
};

// Every call's figures, and the answer to give from the stopAt-th call on (1-based;
// 0 never stops).
struct Recorder {
    int stopAt = 0;
    QList<QPair<qint64, qint64>> calls;

    db::StepProgress progress()
    {
        return [this](qint64 done, qint64 total) {
            calls.append({done, total});
            // With stopAt 2, the first call answers true (1 < 2) and the second false (2 < 2
            // fails), as does every call after it. With stopAt 0, every answer is true.
            return stopAt == 0 || calls.size() < stopAt;
        };
    }
};

// Both the plain copy and the copy into the live file must report at least three times. Done must
// never fall, must rise from the first report to the last, and must end equal to total.
TEST_F(MaintenanceStepsTest, CopiesTellTheirProgressPieceByPieceUpToTheWhole)
{
    fill(databasePath(), 6000);
    const std::function<void(const db::StepProgress &)> copies[] = {
        [&](const db::StepProgress &progress) { db::copyDatabaseFile(databasePath(), copyPath(), progress); },
        [&](const db::StepProgress &progress) { db::replaceDatabaseContents(copyPath(), databasePath(), progress); },
    };
    for (const auto &copy : copies) {
        Recorder recorder;
        copy(recorder.progress());
        ASSERT_GE(recorder.calls.size(), 3);
        for (int i = 1; i < recorder.calls.size(); ++i)
            EXPECT_GE(recorder.calls[i].first, recorder.calls[i - 1].first);
        EXPECT_GT(recorder.calls.last().first, recorder.calls.first().first);
        EXPECT_EQ(recorder.calls.last().first, recorder.calls.last().second);
    }
}

// Both files start with 50 customers and the copy gets 10 more, so 60 marks its contents.
// Constructing ContentsReplacement takes hold of the live file, and another save fails at once
// with busy timeout 0. Destroyed without copyIn(), it leaves the live bytes unchanged and lets go.
// copyIn() puts in the copy's 60 rows, replacing the row the other connection saved meanwhile, and
// then lets go.
TEST_F(MaintenanceStepsTest, ReplacementHoldsTheLiveFileFromItsMakingToTheEndOfItsCopyIn)
{
    fill(databasePath(), 50);
    db::copyDatabaseFile(databasePath(), copyPath());
    fill(copyPath(), 10);
    const QByteArray live = readFile(databasePath());
    db::Connection other;
    other.setBusyTimeout(0);
    other.Open(QStringLiteral("Data Source=") + databasePath());
    const auto otherSaves = [&] {
        try {
            other.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('other')"));
            return true;
        } catch (const db::Error &) {
            return false;
        }
    };
    const auto customers = [](db::Connection &connection) {
        return connection.ExecuteQuery(QStringLiteral("SELECT count(*) FROM Customer"))->value(0).toInt();
    };

    {
        const db::ContentsReplacement dropped(copyPath(), databasePath());
        EXPECT_FALSE(otherSaves()) << "another program saved while the live file was held";
        const QString held = worldDir() + QStringLiteral("/held.db");
        // The held live file is copied out, so its 50 customers can be read while nobody else can
        // write it.
        dropped.copyLiveFile(held);
        db::Connection copy;
        copy.Open(QStringLiteral("Data Source=") + held);
        EXPECT_EQ(customers(copy), 50);
    }
    EXPECT_TRUE(readFile(databasePath()) == live) << "dropped before its copy-in, it wrote";
    ASSERT_TRUE(otherSaves()) << "dropped, it still holds the live file";

    db::ContentsReplacement replacement(copyPath(), databasePath());
    EXPECT_FALSE(otherSaves());
    replacement.copyIn();
    EXPECT_EQ(customers(other), 60);
    EXPECT_TRUE(otherSaves()) << "the live file is still held after the copy-in";
}

struct StopCase {
    const char *name;
    int stopAt;
    std::function<void(const QString &live, const QString &copy, const db::StepProgress &)> step;
    bool stops;   // false: the step goes to its end whatever the answer
};

void PrintTo(const StopCase &c, std::ostream *out) { *out << c.name; }

class StepAskedToStop : public MaintenanceStepsTest, public ::testing::WithParamInterface<StopCase> {};

// A step that stops must throw db::Aborted, must not ask again after its false answer, and must
// leave the live bytes unchanged. The copy into the live file instead runs to its end, leaving the
// copy as it was and a live file that passes checkDatabaseFile and differs from before.
TEST_P(StepAskedToStop, StopsWithNothingWrittenOrGoesToItsEnd)
{
    fill(databasePath(), 6000);
    db::copyDatabaseFile(databasePath(), copyPath());
    fill(copyPath(), 10);
    const QByteArray live = readFile(databasePath());
    const QByteArray copy = readFile(copyPath());
    Recorder recorder{GetParam().stopAt, {}};

    if (GetParam().stops) {
        EXPECT_THROW(GetParam().step(databasePath(), copyPath(), recorder.progress()), db::Aborted);
        EXPECT_EQ(recorder.calls.size(), GetParam().stopAt) << "asked again after the stop";
        EXPECT_TRUE(readFile(databasePath()) == live);
    } else {
        GetParam().step(databasePath(), copyPath(), recorder.progress());
        EXPECT_TRUE(readFile(copyPath()) == copy);
        EXPECT_NO_THROW(db::checkDatabaseFile(databasePath()));
        EXPECT_NE(readFile(databasePath()), live);
    }
}

// The check and ContentsReplacement's constructor are stopped at their first report, the plain
// copy at its second. replaceDatabaseContents answers false at its first report yet goes on.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepAskedToStop,
    ::testing::Values(
        StopCase{"CopyRemovesThePartCopy", 2, [](const QString &live, const QString &copy,
                                                 const db::StepProgress &progress) {
                     db::copyDatabaseFile(live, copy, progress);
                     EXPECT_FALSE(QFile::exists(copy)); }, true},
        StopCase{"CheckAtItsStart", 1, [](const QString &, const QString &copy, const db::StepProgress &progress) {
                     db::checkDatabaseFile(copy, progress); }, true},
        StopCase{"ReplacementBeforeItsCopyIn", 1, [](const QString &live, const QString &copy,
                                                     const db::StepProgress &progress) {
                     const db::ContentsReplacement held(copy, live, progress); }, true},
        StopCase{"CopyIntoTheLiveFileGoesOn", 1, [](const QString &live, const QString &copy,
                                                    const db::StepProgress &progress) {
                     db::replaceDatabaseContents(copy, live, progress); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct WaitCase {
    const char *name;
    std::function<void(const QString &live, const QString &copy, const db::StepProgress &)> step;
    // Held as another copy of the program holds it during its own restore or compact,
    // which keeps out readers too; else as a window's save holds it.
    bool exclusive = false;
    // Never lets go during the step, so the step must wait out kMaintenanceBusyMilliseconds and
    // then fail.
    bool heldPastTheBusyTime = false;
};

void PrintTo(const WaitCase &c, std::ostream *out) { *out << c.name; }

class StepWaitingForALock : public MaintenanceStepsTest, public ::testing::WithParamInterface<WaitCase> {};

// Another connection holds the lock the step needs, and gives it up only when the
// step tells its progress: a step that kept the calling thread until the lock was
// free would wait out the busy time and fail, as a window that never redraws would.
// Held past the busy time, the step keeps telling its progress all along and ends
// saying that the database is in use.
TEST_P(StepWaitingForALock, TellsItsProgressMeanwhileAndGoesOnOnceItIsFree)
{
    fill(databasePath(), 100);
    db::copyDatabaseFile(databasePath(), copyPath());
    db::Connection holder;
    holder.Open(QStringLiteral("Data Source=") + databasePath());
    // The non-exclusive branch takes the write lock through a BeginTrans made real by its first
    // write.
    if (GetParam().exclusive) {
        holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } else {
        holder.BeginTrans();
        holder.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Held')"));
    }
    const auto letGo = [&] {
        if (GetParam().exclusive)
            holder.Execute(QStringLiteral("COMMIT"));
        else
            holder.CommitTrans();
    };
    int told = 0;
    const db::StepProgress progress = [&](qint64, qint64) {
        // Only the first report lets go: a second would end a transaction that is no longer open,
        // and CommitTrans throws then.
        if (told++ == 0 && !GetParam().heldPastTheBusyTime)
            letGo();
        return true;
    };

    if (GetParam().heldPastTheBusyTime) {
        try {
            GetParam().step(databasePath(), copyPath(), progress);
            ADD_FAILURE() << "the step went on while the database was held";
        } catch (const db::Error &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("in use by another program"))) << error.what();
        }
        // A tell at least every quarter second of the busy time, with room to spare.
        EXPECT_GE(told, db::kMaintenanceBusyMilliseconds / 250);
        // Released after the failed step so that checkDatabaseFile below can read the file.
        letGo();
    } else {
        ASSERT_NO_THROW(GetParam().step(databasePath(), copyPath(), progress));
        EXPECT_GE(told, 1);
        // The holder's transaction has ended, which shows the step reported while it was still
        // waiting for the lock.
        EXPECT_FALSE(holder.inTransaction());
    }
    EXPECT_NO_THROW(db::checkDatabaseFile(databasePath()));
}

// These three adapters give each step the (live, copy, progress) shape of WaitCase::step; vacuum
// has no use for the copy.
void vacuum(const QString &live, const QString &, const db::StepProgress &progress)
{
    db::vacuumDatabaseFile(live, progress);
}

void copyIntoTheLiveFile(const QString &live, const QString &copy, const db::StepProgress &progress)
{
    db::replaceDatabaseContents(copy, live, progress);
}

void copyTheLiveFile(const QString &live, const QString &copy, const db::StepProgress &progress)
{
    db::copyDatabaseFile(live, copy, progress);
}

// Vacuum and the copy into the live file meet both kinds of hold. The copy of the live file meets
// only exclusive holds.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepWaitingForALock,
    ::testing::Values(WaitCase{"Vacuum", vacuum}, WaitCase{"CopyIntoTheLiveFile", copyIntoTheLiveFile},
                      WaitCase{"VacuumPastAnExclusiveLock", vacuum, true},
                      WaitCase{"CopyIntoTheLiveFilePastAnExclusiveLock", copyIntoTheLiveFile, true},
                      WaitCase{"CopyOfTheLiveFilePastAnExclusiveLock", copyTheLiveFile, true},
                      WaitCase{"VacuumHeldPastTheBusyTime", vacuum, true, true},
                      WaitCase{"CopyIntoTheLiveFileHeldPastTheBusyTime", copyIntoTheLiveFile, true, true},
                      WaitCase{"CopyOfTheLiveFileHeldPastTheBusyTime", copyTheLiveFile, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorl
