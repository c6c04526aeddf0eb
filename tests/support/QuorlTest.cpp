/*
 * Gives each test a throwaway world and scripted replacements for the program's UI services. SetUp
 * builds a temporary folder tree, points QUORL_DRIVE_C, QUORL_REGISTRY and the program folder into
 * it, installs four services that all share one Script, and creates the database from the schema.
 * Tests queue answers with expectMessage and expectFileDialog before the code under test asks,
 * then read what was asked through messages, fileDialogRequests and shellCalls. TearDown reports
 * expectations left unused, puts the earlier services back, restores the program folder and the
 * variables, and deletes the folder.
 */
#include "support/QuorlTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Database.h"
#include "platform/paths/Paths.h"

namespace quorl {

// Shared through shared_ptr by the fixture and every installed service, so answers queued after
// SetUp are seen at once and records the services append are visible to the test.
struct QuorlTest::Script {
    // Pairs text the shown prompt must contain with the button result to hand back.
    struct ExpectedMessage {
        QString promptSubstring;
        int answer;
    };
    // FixedClock reads this on every call, so setNow takes effect even after the services are
    // installed.
    QDateTime now = QuorlTest::defaultNow();
    QList<ExpectedMessage> expectedMessages;
    QList<ui::MessageRequest> messages;
    QStringList expectedFileDialogs;
    QList<ui::FileDialogRequest> fileDialogRequests;
    QList<ShellCall> shellCalls;
    // Returned by openUrl and startProgram; deleteFile does not consult it.
    bool shellResult = true;
};

namespace {

// Formats a request for failure output; the buttons value is printed as a number.
std::string describe(const ui::MessageRequest &request)
{
    return QStringLiteral("\"%1\" titled \"%2\" (buttons %3)")
        .arg(request.prompt, request.title)
        .arg(request.buttons)
        .toStdString();
}

class ScriptedMessageBox final : public ui::MessageBoxService {
public:
    explicit ScriptedMessageBox(std::shared_ptr<QuorlTest::Script> script)
        : m_script(std::move(script))
    {
    }

    // Records every request first, then consumes the oldest queued expectation. Mismatches only
    // add failures and still return the expected answer, so the code under test keeps running and
    // later expectations stay aligned.
    int show(const ui::MessageRequest &request) override
    {
        m_script->messages += request;
        const QList<int> offered = ui::buttonResults(request.buttons);
        // With nothing queued the first offered result is returned, so an unexpected box fails the
        // test without stopping the flow.
        if (m_script->expectedMessages.isEmpty()) {
            ADD_FAILURE() << "Unexpected message box " << describe(request);
            return offered.first();
        }
        // Expectations match strictly in queue order; a mismatching box still uses up one entry.
        const auto expected = m_script->expectedMessages.takeFirst();
        if (!request.prompt.contains(expected.promptSubstring)) {
            ADD_FAILURE() << "Message box " << describe(request) << " shown where one containing \""
                          << expected.promptSubstring.toStdString() << "\" was expected";
        }
        if (!offered.contains(expected.answer)) {
            ADD_FAILURE() << "Message box " << describe(request) << " has no button answering "
                          << expected.answer;
        }
        return expected.answer;
    }

private:
    std::shared_ptr<QuorlTest::Script> m_script;
};

class ScriptedFileDialog final : public ui::FileDialogService {
public:
    explicit ScriptedFileDialog(std::shared_ptr<QuorlTest::Script> script)
        : m_script(std::move(script))
    {
    }

    // Hands back queued answers in order as the chosen result; the request's title and filters are
    // recorded but never checked.
    QString show(const ui::FileDialogRequest &request) override
    {
        m_script->fileDialogRequests += request;
        if (m_script->expectedFileDialogs.isEmpty()) {
            ADD_FAILURE() << "Unexpected file dialog \"" << request.title.toStdString() << "\"";
            return QString();
        }
        return m_script->expectedFileDialogs.takeFirst();
    }

private:
    std::shared_ptr<QuorlTest::Script> m_script;
};

class ScriptedShell final : public ui::ShellService {
public:
    explicit ScriptedShell(std::shared_ptr<QuorlTest::Script> script)
        : m_script(std::move(script))
    {
    }

    bool openUrl(const QString &urlOrMailto) override
    {
        m_script->shellCalls += ShellCall{QStringLiteral("openUrl"), urlOrMailto, {}};
        return m_script->shellResult;
    }

    bool startProgram(const QString &program, const QStringList &args) override
    {
        m_script->shellCalls += ShellCall{QStringLiteral("startProgram"), program, args};
        return m_script->shellResult;
    }

    // Unlike the other calls this really deletes, and only a regular file: a folder, pipe or
    // missing path gives false.
    bool deleteFile(const QString &localPath) override
    {
        m_script->shellCalls += ShellCall{QStringLiteral("deleteFile"), localPath, {}};
        return QFileInfo(localPath).isFile() && QFile::remove(localPath);
    }

private:
    std::shared_ptr<QuorlTest::Script> m_script;
};

class FixedClock final : public ui::ClockService {
public:
    explicit FixedClock(std::shared_ptr<QuorlTest::Script> script)
        : m_script(std::move(script))
    {
    }

    QDateTime now() override { return m_script->now; }

private:
    std::shared_ptr<QuorlTest::Script> m_script;
};

} // namespace

QuorlTest::QuorlTest()
    : m_script(std::make_shared<Script>())
{
}

QuorlTest::~QuorlTest() = default;

// Called before every change, so changing one name twice saves two entries; TearDown restores them
// newest first. Example: QUORL_REGISTRY unset, set to A, then B saves (unset) then (A); restoring
// puts A back, then unsets it, ending at the original.
void QuorlTest::saveVariable(const char *name)
{
    SavedVariable saved;
    saved.name = name;
    saved.wasSet = qEnvironmentVariableIsSet(name);
    saved.value = qgetenv(name);
    m_savedVariables += saved;
}

void QuorlTest::setVariable(const char *name, const QString &value)
{
    saveVariable(name);
    qputenv(name, QFile::encodeName(value));
}

void QuorlTest::unsetVariable(const char *name)
{
    saveVariable(name);
    qunsetenv(name);
}

// m_world is made before anything is changed, and m_servicesInstalled is set only after all four
// swaps, so TearDown undoes just what an ASSERT-aborted SetUp got through.
void QuorlTest::SetUp()
{
    m_world = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_world->isValid()) << "No temporary folder: " << m_world->errorString().toStdString();

    const QString root = m_world->path();
    // The data folder must exist before the database file is created in it below.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("drive_c/Quorlc/data")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("program")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("settings")));
    setVariable("QUORL_DRIVE_C", root + QStringLiteral("/drive_c"));
    // A folder of its own, as ~/.config/quorl-marina is: what the program keeps beside
    // its settings never mixes with the files a test writes.
    setVariable("QUORL_REGISTRY", root + QStringLiteral("/settings/registry.ini"));
    // Kept so TearDown can put the earlier program folder back.
    m_savedProgramFolder = paths::programFolder();
    paths::setProgramFolder(root + QStringLiteral("/program"));

    // Each setter returns the service it replaced; those are held until TearDown reinstalls them.
    m_previousMessageBox = ui::setMessageBoxService(std::make_unique<ScriptedMessageBox>(m_script));
    m_previousFileDialog = ui::setFileDialogService(std::make_unique<ScriptedFileDialog>(m_script));
    m_previousShell = ui::setShellService(std::make_unique<ScriptedShell>(m_script));
    m_previousClock = ui::setClockService(std::make_unique<FixedClock>(m_script));
    m_servicesInstalled = true;

    // Resolved only after the variables and program folder above are in place.
    m_databasePath = paths::resolve(QStringLiteral("c:\\Quorlc\\data\\DB.mdb"));
    // QUORL_SCHEMA_PATH is a compile-time macro naming the schema file.
    QFile schema(QStringLiteral(QUORL_SCHEMA_PATH));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly)) << "No schema at " << QUORL_SCHEMA_PATH;
    // A db::Error becomes a test failure; FAIL also returns from SetUp.
    try {
        db::createDatabaseFile(m_databasePath, QString::fromUtf8(schema.readAll()));
    } catch (const db::Error &e) {
        FAIL() << "The starter database could not be made: " << e.message().toStdString();
    }
}

void QuorlTest::TearDown()
{
    // Leftover expectations mean the code asked fewer questions than the test scripted.
    for (const auto &expected : std::as_const(m_script->expectedMessages)) {
        ADD_FAILURE() << "Expected message box never shown: one containing \""
                      << expected.promptSubstring.toStdString() << "\"";
    }
    for (const QString &answer : std::as_const(m_script->expectedFileDialogs))
        ADD_FAILURE() << "Expected file dialog never shown (its answer: \"" << answer.toStdString() << "\")";
    m_script->expectedMessages.clear();
    m_script->expectedFileDialogs.clear();

    // Moving the saved services back also destroys the scripted ones.
    if (m_servicesInstalled) {
        ui::setMessageBoxService(std::move(m_previousMessageBox));
        ui::setFileDialogService(std::move(m_previousFileDialog));
        ui::setShellService(std::move(m_previousShell));
        ui::setClockService(std::move(m_previousClock));
        m_servicesInstalled = false;
    }
    // Reset only after the variables and program folder point away from it, since resetting the
    // QTemporaryDir removes the folder.
    if (m_world) {
        paths::setProgramFolder(m_savedProgramFolder);
        for (auto it = m_savedVariables.crbegin(); it != m_savedVariables.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name.constData(), it->value);
            else
                qunsetenv(it->name.constData());
        }
        m_savedVariables.clear();
        m_world.reset();
    }
}

QString QuorlTest::worldDir() const
{
    // Empty without a world, so driveC and programDir then return "/drive_c" and "/program".
    return m_world ? m_world->path() : QString();
}

QString QuorlTest::driveC() const
{
    return worldDir() + QStringLiteral("/drive_c");
}

QString QuorlTest::databasePath() const
{
    return m_databasePath;
}

QString QuorlTest::programDir() const
{
    return worldDir() + QStringLiteral("/program");
}

// A fixed instant, so results that depend on the time stay the same on every run.
QDateTime QuorlTest::defaultNow()
{
    return QDateTime(QDate(2026, 12, 8), QTime(10, 47, 0));
}

void QuorlTest::setNow(const QDateTime &now)
{
    m_script->now = now;
}

// Each call queues one box; the order of calls must be the order the code shows them.
void QuorlTest::expectMessage(const QString &promptSubstring, int answer)
{
    m_script->expectedMessages += Script::ExpectedMessage{promptSubstring, answer};
}

const QList<ui::MessageRequest> &QuorlTest::messages() const
{
    return m_script->messages;
}

void QuorlTest::expectFileDialog(const QString &answer)
{
    m_script->expectedFileDialogs += answer;
}

const QList<ui::FileDialogRequest> &QuorlTest::fileDialogRequests() const
{
    return m_script->fileDialogRequests;
}

const QList<ShellCall> &QuorlTest::shellCalls() const
{
    return m_script->shellCalls;
}

// Affects only openUrl and startProgram calls made after it.
void QuorlTest::setShellResult(bool ok)
{
    m_script->shellResult = ok;
}

} // namespace quorl
