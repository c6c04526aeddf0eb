#include "core/frmViewEventLog.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>

#include "core/MDIMain.h"
#include "core/modEventLog.h"
#include "core/modMessageLog.h"
#include "platform/paths/FileTargets.h"
#include "platform/text/Text.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

namespace quorl {

namespace {

// The text box keeps this much room to the right and below it, where the Close
// button stands at its fixed place.
constexpr int kRightMargin = 7;
constexpr int kBottomMargin = 40;

} // namespace

namespace {

QString tooLarge(const QString &localPath)
{
    return QStringLiteral("\"%1\" is larger than %2 MB, more than any day's log holds, and is not shown.")
        .arg(localPath)
        .arg(kTraceLogLimit / (1024 * 1024));
}

QString unreadable(const QString &localPath, const QString &reason)
{
    return QStringLiteral("\"%1\" cannot be read: %2").arg(localPath, reason);
}

QString noPlainFile(const QString &localPath)
{
    return QStringLiteral("\"%1\" is not a plain file (a folder, device, pipe or kernel file) and cannot be read.")
        .arg(localPath);
}

// The files of /proc, /sys and the kernel's debugging and tracing folders call
// themselves regular, but the kernel makes them up as they are read: some wait for
// data (trace_pipe), some hand each byte to one reader only (/proc/kmsg, taking it
// from the system log).
bool isKernelFile(int fd)
{
    struct statfs system;
    if (::fstatfs(fd, &system) != 0)
        return false;
    switch (system.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// The file's bytes, read from the very file that was looked at: opened without
// waiting (a pipe put there meanwhile would wait for a writer), a plain file, and
// never more than the limit, even when it grows while it is read. "" when read, else
// why not, naming the file.
QString readBounded(const QString &localPath, QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(localPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(localPath, QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat opened;
    if (::fstat(fd, &opened) != 0)
        return unreadable(localPath, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(opened.st_mode) || isKernelFile(fd))
        return noPlainFile(localPath);
    if (opened.st_size > kTraceLogLimit)
        return tooLarge(localPath);
    // What is there now, plus a byte to tell a file that grew past the limit.
    bytes.resize(qsizetype(opened.st_size) + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        // A plain file never asks its reader to wait: this one only looked like one.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return noPlainFile(localPath);
        if (n < 0)
            return unreadable(localPath, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        got += n;
        if (got == bytes.size() && got <= kTraceLogLimit)
            bytes.resize(std::min<qsizetype>(kTraceLogLimit + 1, bytes.size() * 2));
    }
    bytes.truncate(got);
    if (got > kTraceLogLimit)
        return tooLarge(localPath);
    return QString();
}

// The lines of the log as the text box shows them, each ended by "\n", the last one too.
QString shownLines(const QByteArray &bytes)
{
    QString content = text::fromAnsi(bytes);
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!content.isEmpty() && !content.endsWith(QLatin1Char('\n')))
        content += QLatin1Char('\n');
    return content;
}

} // namespace

QString traceLogRefusal(const QString &localPath)
{
    const QString refusal = paths::readRefusal(localPath);
    if (!refusal.isEmpty())
        return refusal;
    if (QFileInfo(localPath).size() > kTraceLogLimit)
        return tooLarge(localPath);
    return QString();
}

frmViewEventLog::frmViewEventLog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frmViewEventLog"));
    setWindowTitle(QStringLiteral("View Event Log File"));
    setModal(true);
    setSizeGripEnabled(true);

    txtEvent = new QPlainTextEdit(this);
    txtEvent->setObjectName(QStringLiteral("txtEvent"));
    txtEvent->setReadOnly(true);
    txtEvent->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtEvent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(ui::twipsToPixels(7920), ui::twipsToPixels(6960), ui::twipsToPixels(1215),
                       ui::twipsToPixels(375));
    resize(ui::twipsToPixels(9270), ui::twipsToPixels(7440));
    setMinimumSize(ui::twipsToPixels(3000), ui::twipsToPixels(2000));

    connect(cmdOK, &QPushButton::clicked, this, &frmViewEventLog::cmdOK_Click);
}

void frmViewEventLog::Display()
{
    if (load())
        exec();
}

bool frmViewEventLog::load()
{
    try {
        ui::FileDialogRequest request;
        request.title = QString::fromUtf8(kTraceLogDialogTitle);
        request.initDir = traceFolderPath();
        request.filter = QString::fromUtf8(kTraceLogFilter);
        request.filterIndex = 2;
        request.flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
        request.save = false;
        const QString chosen = dlgExport(request);
        if (chosen.isEmpty())
            return false;
        // A pipe or device would keep the read waiting for good, and a huge file would fill
        // the memory; either is refused before anything opens it.
        const QString refusal = traceLogRefusal(chosen);
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbExclamation, windowTitle());
            return false;
        }
        // Read-only and without a lock, so the program's own appends go on meanwhile;
        // a line being written at this moment may show in part.
        QByteArray bytes;
        const QString failure = readBounded(chosen, bytes);
        if (!failure.isEmpty()) {
            logError(QStringLiteral("frmViewEventLog.Display"), failure);
            ui::MsgBox(failure, ui::vbExclamation, windowTitle());
            return false;
        }
        // The box breaks its lines itself; a CR left in would show as a stray mark.
        txtEvent->setPlainText(shownLines(bytes));
        return true;
    } catch (const std::exception &failure) {
        logError(QStringLiteral("frmViewEventLog.Display"), failure);
        return false;
    }
}

QString frmViewEventLog::text() const
{
    return txtEvent->toPlainText();
}

void frmViewEventLog::cmdOK_Click()
{
    accept();
}

void frmViewEventLog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmViewEventLog::Form_Resize()
{
    // The text box grows and shrinks with the window; the Close button keeps its
    // place and stays in front.
    txtEvent->setGeometry(0, 0, std::max(0, width() - kRightMargin), std::max(0, height() - kBottomMargin));
    cmdOK->raise();
}

} // namespace quorl
