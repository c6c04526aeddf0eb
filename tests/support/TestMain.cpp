#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/TextBoxes.h"

namespace {

// What Qt and the program keep for the user (the file dialog's recent places, the
// program's settings and lists) goes to a home of the test program's own, removed
// when it ends, and never into the home of whoever runs the tests.
bool useHomeOfItsOwn(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    const QString root = home.path();
    const QString runtime = root + QStringLiteral("/runtime");
    // Qt takes a runtime folder only when no one else may enter it.
    if (::mkdir(QFile::encodeName(runtime).constData(), 0700) != 0)
        return false;
    for (const char *folder : {"config", "data", "cache", "state"}) {
        if (!QDir(root).mkdir(QString::fromLatin1(folder)))
            return false;
    }
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return true;
}

} // namespace

// Every test program runs its widgets off screen unless told otherwise.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorl-test-home-XXXXXX"));
    if (!useHomeOfItsOwn(home)) {
        fprintf(stderr, "No home of its own could be made for the tests in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    QApplication app(argc, argv);
    // The text boxes follow the program's rules in every test, as in the program.
    quorl::ui::installTextBoxRules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
