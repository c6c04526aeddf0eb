#include <dlfcn.h>

#include <cstdio>

#include <QApplication>
#include <QByteArray>

#include "app/HeapReuse.h"
#include "core/MDIMain.h"
#include "core/modDatabase.h"
#include "core/modMain.h"
#include "platform/ui/Services.h"
#include "platform/ui/TextBoxes.h"

namespace {

// False when the X11 display DISPLAY names cannot be opened. Qt's X11 support has
// loaded the X connection library already; when it cannot be found, Qt is left to try.
bool x11DisplayOpens()
{
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return true;
    void *connection = connect(nullptr, nullptr);
    const bool opened = hasError(connection) == 0;
    disconnect(connection);
    return opened;
}

// Why the program cannot show a window here, or "" when it can. Without a display Qt
// ends the process with an abort and advice to reinstall; a plain sentence and a plain
// failure serve the user better. A platform named in QT_QPA_PLATFORM is Qt's to judge.
QByteArray noDesktopSession()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArray();
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "neither an X11 display (DISPLAY) nor a Wayland display (WAYLAND_DISPLAY) is set";
    if (!x11DisplayOpens())
        return "the X11 display \"" + display + "\" (DISPLAY) cannot be opened";
    return QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray noSession = noDesktopSession();
    if (!noSession.isEmpty()) {
        std::fprintf(stderr, "Quorl Marina needs a desktop session: %s.\n", noSession.constData());
        return 1;
    }
    quorl::keepFreedHeapForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorl Marina"));
    Q_INIT_RESOURCE(resources);
    quorl::ui::installQtServices();
    quorl::ui::installTextBoxRules();

    std::unique_ptr<quorl::MDIMain> mainWindow = quorl::Main();
    // The user was told the database cannot be used; a script starting the program learns it too.
    if (!mainWindow)
        return 1;
    const int result = app.exec();
    mainWindow.reset();
    quorl::DbConnection.reset();
    return result;
}
