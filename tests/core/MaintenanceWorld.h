#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "platform/db/Database.h"
#include "support/QuorlTest.h"

namespace quorl {

inline QStringList customerNames(db::Connection &connection)
{
    auto rows = connection.ExecuteQuery(QStringLiteral("SELECT Name FROM Customer ORDER BY ID"));
    QStringList names;
    for (; !rows->isEOF(); rows->MoveNext())
        names += rows->value(QStringLiteral("Name")).toString();
    return names;
}

// The test helper program run in a mode of its own on the same file: another program,
// as a second instance would be, answering a line at a time. It says "ready" first.
class HelperProcess {
public:
    explicit HelperProcess(const QStringList &arguments)
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quorl-test-dbhelper"), arguments);
        EXPECT_EQ(nextLine(), QStringLiteral("ready"));
    }
    HelperProcess(const char *mode, const QString &dbPath)
        : HelperProcess(QStringList{QLatin1String(mode), dbPath})
    {
    }
    ~HelperProcess() { kill(); }
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    // Ends it at once, as a crash or a power cut would.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Its exit status once it ended by itself within the time; -1 otherwise.
    int exitCode(int milliseconds)
    {
        return m_process.waitForFinished(milliseconds) && m_process.exitStatus() == QProcess::NormalExit
            ? m_process.exitCode()
            : -1;
    }

protected:
    void send(const QString &command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    void flush() { m_process.waitForBytesWritten(1000); }
    void waitForExit() { m_process.waitForFinished(5000); }
    QString nextLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("<no answer>");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

// A world with the program's connection open and today's event log in use, as the
// backup, restore and compact commands find it.
class MaintenanceWorld : public QuorlTest {
protected:
    void SetUp() override
    {
        QuorlTest::SetUp();
        QDir().mkpath(driveC() + QStringLiteral("/Quorlc/traces"));
        DbConnection = OpenConnection(databasePath(), QString(), 500);
        ASSERT_TRUE(DbConnection);
        InitEventLog();
    }
    void TearDown() override
    {
        DbConnection.reset();
        EventLogPath.clear();
        QuorlTest::TearDown();
    }

    void addCustomers(const QStringList &names)
    {
        for (const QString &name : names)
            DbConnection->Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES (%1)").arg(db::SqlQuote(name)));
    }
};

} // namespace quorl
