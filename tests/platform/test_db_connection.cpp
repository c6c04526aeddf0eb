// Opening database files, lazy transactions, locks between connections and savepoints.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Recordset.h"
#include "support/DbTestData.h"

using namespace quorl;
using namespace quorl::dbtest;

namespace {

// One file that Open must refuse. A null content means no file is written at all, while an empty
// but non-null QByteArray writes a file of zero bytes, so "Missing" and "Empty" differ only by
// isNull().
struct BadFileCase
{
    const char *name;
    QByteArray content;   // the file's bytes; null for no file at all
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const BadFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpeningBadFile : public ::testing::TestWithParam<BadFileCase>
{
};

// Each case is put at DB.mdb in its own temporary folder. Open must throw db::Error, leave the
// connection closed and registered for no path, and leave the file as it found it.
TEST_P(OpeningBadFile, FailsAtOpenAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DB.mdb"));
    if (!GetParam().content.isNull()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    db::Connection connection;
    EXPECT_THROW(connection.Open(connectionStringFor(path)), db::Error);
    EXPECT_FALSE(connection.isOpen());
    // Open creates nothing: for "Missing" the path must still be absent, while for "Empty" and
    // "Text" the written file must still be there.
    EXPECT_EQ(QFileInfo::exists(path), !GetParam().content.isNull());
    EXPECT_TRUE(db::Connection::openConnectionsTo(path).isEmpty());
}

// The file turned into this one while another program held it locked, as the
// maintenance that had closed the connection ended: the reopen could not read it, so
// its first use after the lock fails as Open does, and so does every use after it.
TEST_P(OpeningBadFile, FoundAtTheFirstUseAfterAReopenFailsAsAtOpen)
{
    if (GetParam().content.isNull())
        GTEST_SKIP() << "a file deleted while open stays readable through the open handle";
    QTemporaryDir dir;
    const QString path = createStarterDatabase(dir.path());
    db::Connection connection;
    // 50 ms makes the refused use below fail quickly. The Open and Close before the reopen leave
    // the connection holding the string that reopen() uses.
    connection.setBusyTimeout(50);
    connection.Open(connectionStringFor(path));
    connection.Close();
    db::Connection holder;
    holder.Open(connectionStringFor(path));
    // BEGIN EXCLUSIVE keeps even readers out, so the reopen must succeed without yet being able to
    // read the file.
    holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    ASSERT_NO_THROW(connection.reopen());
    // Folds every outcome into one string: "busy" for a busy error, the message for any other
    // db::Error, and "none" when the statement runs.
    const auto failureOfAUse = [&] {
        try {
            connection.Execute(QStringLiteral("SELECT count(*) FROM Booking"));
        } catch (const db::Error &e) {
            return e.isBusy() ? QStringLiteral("busy") : e.message();
        }
        return QStringLiteral("none");
    };
    // While the exclusive lock stands, the first use is reported as busy, not as a bad file.
    EXPECT_EQ(failureOfAUse(), QStringLiteral("busy"));
    holder.Close();
    // With the lock gone, the file under the reopened connection is overwritten with the case's
    // bytes before that connection has read it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(GetParam().content);
    file.close();

    QString atOpen;
    // What a fresh Open says about this file is the message to match, and it must name the path.
    try {
        db::Connection fresh;
        fresh.Open(connectionStringFor(path));
    } catch (const db::Error &e) {
        atOpen = e.message();
    }
    EXPECT_TRUE(atOpen.contains(path)) << atOpen.toStdString();
    // Asked twice, the reopened connection gives the Open message both times, so the failure stays
    // instead of clearing after its first report.
    EXPECT_EQ(failureOfAUse(), atOpen);
    EXPECT_EQ(failureOfAUse(), atOpen);
}

INSTANTIATE_TEST_SUITE_P(Files, OpeningBadFile,
                         ::testing::Values(BadFileCase{"Missing", QByteArray()}, BadFileCase{"Empty", QByteArray("")},
                                           BadFileCase{"Text", QByteArray("Dear customer,\r\nthank you.\r\n")}),
                         [](const auto &info) { return std::string(info.param.name); });

// The key is matched whatever its case, and the value comes back as written, not resolved. The
// second string also has a DATA PROVIDER key that must not be taken for it. A quoted value keeps
// its semicolon and loses its quotes, and a string without the key gives a null QString.
TEST(ConnectionString, NamesItsDataSourceInEitherForm)
{
    EXPECT_EQ(db::dataSourceOf(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\x\\DB.mdb;Mode=Share "
                                              "Deny None;Persist Security Info=False")),
              QStringLiteral("c:\\x\\DB.mdb"));
    EXPECT_EQ(db::dataSourceOf(QStringLiteral("PROVIDER=MSDataShape;DATA PROVIDER=MICROSOFT.JET.OLEDB.4.0;Data "
                                              "Source=C:\\Quorlc\\Data\\db.mdb;Persist Security Info=False;")),
              QStringLiteral("C:\\Quorlc\\Data\\db.mdb"));
    EXPECT_EQ(db::dataSourceOf(QStringLiteral("data source=\"/tmp/a;b.db\";Mode=Read")), QStringLiteral("/tmp/a;b.db"));
    EXPECT_EQ(db::dataSourceOf(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0")), QString());
}

class ConnectionTest : public DbTest
{
};

// Close takes the connection out of openConnectionsTo and makes Execute throw. Open() with no
// argument reopens from the string it kept, and the 4 bookings and the unchanged databasePath()
// show that it is the same file.
TEST_F(ConnectionTest, ClosesAndOpensAgainWithTheStringItHolds)
{
    db::Connection &c = connection();
    EXPECT_EQ(db::Connection::openConnectionsTo(databasePath()), QList<db::Connection *>({&c}));
    c.Close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(db::Connection::openConnectionsTo(databasePath()).isEmpty());
    EXPECT_THROW(c.Execute(QStringLiteral("DELETE FROM Booking")), db::Error);
    c.Open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Booking")).toInt(), 4);
    EXPECT_EQ(c.databasePath(), databasePath());
}

// QUORL_DRIVE_C points drive C at a temporary folder holding a copy at Quorlc/data/DB.mdb. The
// string spells it C:\Quorlc\Data\db.mdb, yet openConnectionsTo with the real path finds the
// connection, so connections are registered by the file their path resolves to.
TEST_F(ConnectionTest, WindowsSpellingsOfThePathNameTheOpenFile)
{
    QTemporaryDir drive;
    const QByteArray saved = qgetenv("QUORL_DRIVE_C");
    const bool wasSet = qEnvironmentVariableIsSet("QUORL_DRIVE_C");
    qputenv("QUORL_DRIVE_C", drive.path().toUtf8());
    QDir(drive.path()).mkpath(QStringLiteral("Quorlc/data"));
    ASSERT_TRUE(QFile::copy(databasePath(), drive.filePath(QStringLiteral("Quorlc/data/DB.mdb"))));
    {
        db::Connection bound;
        bound.Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Quorlc\\Data\\db.mdb;"));
        EXPECT_EQ(db::Connection::openConnectionsTo(drive.filePath(QStringLiteral("Quorlc/data/DB.mdb"))),
                  QList<db::Connection *>({&bound}));
        auto rows = bound.ExecuteQuery(QStringLiteral("SELECT COUNT(*) FROM Customer"));
        EXPECT_EQ(rows->value(0).toInt(), 4);
    }
    if (wasSet)
        qputenv("QUORL_DRIVE_C", saved);
    else
        qunsetenv("QUORL_DRIVE_C");
}

// BeginTrans only marks a transaction. Reads inside it take no write lock, and the lock comes with
// the first write; after that, other writers are refused until CommitTrans, while they can still
// read the last committed values.
TEST_F(ConnectionTest, MarkedTransactionTakesNoLockUntilItsFirstWrite)
{
    db::Connection &dialog = connection();
    auto other = openAnother();
    other->setBusyTimeout(50);

    dialog.BeginTrans();
    EXPECT_TRUE(dialog.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Berth")).toInt(), 4);
    EXPECT_FALSE(dialog.holdsWriteLock());
    // Before the dialog writes, another window may both read and write.
    EXPECT_EQ(other->Execute(QStringLiteral("UPDATE Berth SET Notes = 'other' WHERE ID = 2")), 1);

    dialog.Execute(QStringLiteral("UPDATE Berth SET Notes = 'dialog' WHERE ID = 1"));
    EXPECT_TRUE(dialog.holdsWriteLock());
    // A try block instead of EXPECT_THROW lets the error be checked for isBusy() and for the fixed
    // kBusyMessage text.
    try {
        other->Execute(QStringLiteral("UPDATE Berth SET Notes = 'late' WHERE ID = 3"));
        ADD_FAILURE() << "a write met no lock";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isBusy());
        EXPECT_EQ(e.message(), QString::fromLatin1(db::kBusyMessage));
    }
    // Readers still see the committed rows meanwhile.
    auto seen = other->ExecuteQuery(QStringLiteral("SELECT Notes FROM Berth WHERE ID = 1"));
    EXPECT_EQ(seen->value(0).toString(), QStringLiteral("by the crane"));

    dialog.CommitTrans();
    EXPECT_FALSE(dialog.inTransaction());
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT Notes FROM Berth WHERE ID = 1")).toString(),
              QStringLiteral("dialog"));
    EXPECT_EQ(other->Execute(QStringLiteral("UPDATE Berth SET Notes = 'late' WHERE ID = 3")), 1);
}

// The editor starts an optimistic edit. While the fixture's connection holds the write lock,
// Update throws, but the recordset stays in adEditInProgress with its pending Name, so the same
// Update succeeds once RollbackTrans frees the lock.
TEST_F(ConnectionTest, ABusyRecordsetWriteKeepsTheEditForALaterTry)
{
    auto editor = openAnother();
    editor->setBusyTimeout(50);
    db::Recordset berths;
    berths.Open(QStringLiteral("Berth"), editor.get(), db::adLockOptimistic);
    berths.setValue(QStringLiteral("Name"), QStringLiteral("C1 north"));

    connection().BeginTrans();
    // A write to Owner is enough to make the Berth update fail, so the lock covers the file, not
    // one table.
    connection().Execute(QStringLiteral("UPDATE Owner SET Town = 'Bath' WHERE ID = 2"));
    EXPECT_THROW(berths.Update(), db::Error);
    EXPECT_EQ(berths.EditMode(), db::adEditInProgress);
    EXPECT_EQ(berths.value(QStringLiteral("Name")).toString(), QStringLiteral("C1 north"));
    connection().RollbackTrans();

    berths.Update();
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT Name FROM Berth WHERE ID = 1")).toString(),
              QStringLiteral("C1 north"));
}

// A transaction that never wrote ends without error and leaves no lock. Once none is open,
// CommitTrans and RollbackTrans both throw.
TEST_F(ConnectionTest, TransactionMarkedButNeverWrittenEndsQuietly)
{
    connection().BeginTrans();
    connection().CommitTrans();
    connection().BeginTrans();
    connection().RollbackTrans();
    EXPECT_FALSE(connection().holdsWriteLock());
    EXPECT_THROW(connection().CommitTrans(), db::Error);
    EXPECT_THROW(connection().RollbackTrans(), db::Error);
}

TEST_F(ConnectionTest, RollbackUndoesEveryWriteSinceBeginTrans)
{
    connection().BeginTrans();
    connection().Execute(QStringLiteral("DELETE FROM BookingBerth"));
    connection().Execute(QStringLiteral("DELETE FROM Booking"));
    // Inside the transaction the connection sees its own deletions, 0 rows. After the rollback,
    // committedScalar sees the 4 rows of both tables again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Booking")).toInt(), 0);
    connection().RollbackTrans();
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT COUNT(*) FROM Booking")).toInt(), 4);
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT COUNT(*) FROM BookingBerth")).toInt(), 4);
}

// A Savepoint destroyed without release() undoes only the writes made since it was taken, while
// release() keeps them in the enclosing transaction for CommitTrans. So the first block's deletion
// is undone and Berth is back to 4, the Owner update stays, and the second block removes berth 3,
// leaving IDs 1,2,4.
TEST_F(ConnectionTest, SavepointInsideBeginTransIsAllOrNothing)
{
    db::Connection &c = connection();
    c.BeginTrans();
    c.Execute(QStringLiteral("UPDATE Owner SET Town = 'Bath' WHERE ID = 1"));
    {
        db::Savepoint cascade(c);
        c.Execute(QStringLiteral("DELETE FROM Berth WHERE OwnerID = 1"));
        // Left without release(): the cascade's deletion goes, the dialog's work stays.
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Berth")).toInt(), 4);
    {
        db::Savepoint cascade(c);
        c.Execute(QStringLiteral("DELETE FROM BookingBerth WHERE BerthID = 3"));
        c.Execute(QStringLiteral("DELETE FROM Berth WHERE ID = 3"));
        cascade.release();
    }
    c.CommitTrans();
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT Town FROM Owner WHERE ID = 1")).toString(),
              QStringLiteral("Bath"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT group_concat(ID) FROM Berth")).toString(), QStringLiteral("1,2,4"));
}

TEST_F(ConnectionTest, FailedStatementInASavepointLeavesEveryRowInPlace)
{
    db::Connection &c = connection();
    // The temporary trigger refuses every delete on Berth, so the second statement of each cascade
    // fails after the first has already deleted BookingBerth rows.
    c.Execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Berth BEGIN SELECT RAISE(ABORT, 'refused'); "
                             "END"));
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            c.BeginTrans();
        try {
            db::Savepoint cascade(c);
            c.Execute(QStringLiteral("DELETE FROM BookingBerth WHERE BerthID = 1"));
            // The throw leaves the block before release(), so the Savepoint's destructor undoes
            // the BookingBerth deletion.
            c.Execute(QStringLiteral("DELETE FROM Berth WHERE ID = 1"));
            cascade.release();
            ADD_FAILURE() << "the trigger did not refuse";
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("refused")));
        }
        // Commit still works after the failure inside the transaction. In both rounds, all 4
        // BookingBerth rows stay committed and no write lock is left.
        if (inTransaction)
            c.CommitTrans();
        EXPECT_EQ(committedScalar(QStringLiteral("SELECT COUNT(*) FROM BookingBerth")).toInt(), 4);
        EXPECT_FALSE(c.holdsWriteLock());
    }
}

// Destroying the only connection leaves the recordset with a null ActiveConnection. The row it
// already read stays readable and can still be edited, but Update then throws.
TEST_F(ConnectionTest, RecordsetOutlivingItsConnectionKeepsItsRowsAndRefusesWrites)
{
    auto other = openAnother();
    db::Recordset owners;
    owners.Open(QStringLiteral("Owner"), other.get(), db::adLockOptimistic);
    other.reset();
    EXPECT_EQ(owners.ActiveConnection(), nullptr);
    EXPECT_EQ(owners.value(QStringLiteral("Name")).toString(), QStringLiteral("Jones"));
    owners.setValue(QStringLiteral("Name"), QStringLiteral("Jonas"));
    EXPECT_THROW(owners.Update(), db::Error);
}

// Execute runs every statement of a semicolon-separated string, including one ending in ";\r\n",
// and returns the sum of the rows each statement changed. A SELECT changes none, so it returns 0.
TEST_F(ConnectionTest, ExecuteCountsTheRowsOfEveryStatement)
{
    EXPECT_EQ(connection().Execute(QStringLiteral("UPDATE Berth SET Notes = 'x' WHERE Active = -1; "
                                                  "UPDATE Owner SET Town = 'y';\r\n")),
              5);
    EXPECT_EQ(connection().Execute(QStringLiteral("SELECT * FROM Berth")), 0);
}

} // namespace

namespace {

// Byte 18 of a database file: 1 for a rollback journal, 2 for WAL mode.
int journalFormatOf(const QString &path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(100) : QByteArray();
    // Gives -1 when the file cannot be opened or is shorter than the 100-byte header, so a missing
    // file matches neither 1 nor 2.
    return header.size() == 100 ? int(header.at(18)) : -1;
}

// Switching to WAL and closing leaves header byte 18 at 2. Open must still succeed and turn the
// file back to delete mode, so after a write the byte reads 1 and no -wal file is left beside it.
TEST_F(ConnectionTest, AFileInWalModeOpensAndBecomesOneFileAgain)
{
    db::Connection &c = connection();
    c.Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    c.Close();
    ASSERT_EQ(journalFormatOf(databasePath()), 2);

    ASSERT_NO_THROW(c.Open());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    c.Execute(QStringLiteral("UPDATE Berth SET Notes = 'after' WHERE ID = 1"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT Notes FROM Berth WHERE ID = 1")).toString(),
              QStringLiteral("after"));
    EXPECT_EQ(journalFormatOf(databasePath()), 1);
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
}

// The change is made before the switch to WAL. After useRollbackJournal and
// replaceDatabaseContents, the fixture's open connection must see that change in the live file,
// whose header then reads 1.
TEST_F(ConnectionTest, AWalFileBroughtToTheRollbackJournalCanBeCopiedIntoAnOpenDatabase)
{
    const QString walFile = folder() + QStringLiteral("/wal.db");
    db::copyDatabaseFile(databasePath(), walFile);
    {
        db::Connection wal;
        wal.Open(connectionStringFor(walFile));
        wal.Execute(QStringLiteral("UPDATE Berth SET Notes = 'from the WAL file' WHERE ID = 1"));
        wal.Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    ASSERT_EQ(journalFormatOf(walFile), 2);

    db::useRollbackJournal(walFile);
    db::replaceDatabaseContents(walFile, databasePath());
    // SQLite's copy takes the journal mode of the file it copies.
    EXPECT_EQ(journalFormatOf(databasePath()), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Notes FROM Berth WHERE ID = 1")).toString(),
              QStringLiteral("from the WAL file"));
}

// checkWritable must change nothing: user_version stays 7, no lock is held, and no -journal file
// is left. A connection in the middle of a write transaction also passes, both for itself and for
// another connection asked meanwhile.
TEST_F(ConnectionTest, AWritableFilePassesTheWriteCheckUnchangedEvenWhileAnotherWrites)
{
    db::Connection &c = connection();
    c.Execute(QStringLiteral("PRAGMA user_version = 7"));
    EXPECT_NO_THROW(c.checkWritable());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    EXPECT_FALSE(c.holdsWriteLock());
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral("-journal")));

    // Another window in the middle of a save shows that the file can be written.
    auto other = openAnother();
    other->setBusyTimeout(50);
    c.BeginTrans();
    c.Execute(QStringLiteral("UPDATE Berth SET Notes = 'busy' WHERE ID = 1"));
    EXPECT_NO_THROW(other->checkWritable());
    EXPECT_NO_THROW(c.checkWritable());
    c.CommitTrans();
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT Notes FROM Berth WHERE ID = 1")).toString(),
              QStringLiteral("busy"));
}

} // namespace
