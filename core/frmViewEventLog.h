#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace quorl {

inline constexpr const char *kTraceLogDialogTitle = "Open Trace Log File";
inline constexpr const char *kTraceLogFilter = "All Files (*.*)|*.*| Log Files (*.log)|*.log|";

// The largest file the viewer shows. A busy day's event log stays far below it; a
// larger file would take the text box more than a couple of seconds to show.
inline constexpr qint64 kTraceLogLimit = 4 * 1024 * 1024;

// Why a file chosen in the viewer is not read, as a message that names it: no plain
// file (a pipe, device or folder), or larger than kTraceLogLimit. "" when it may be.
QString traceLogRefusal(const QString &localPath);

// "View Event Log File": asks for a log file, starting in the trace folder, and
// shows it whole. It only displays; nothing is written.
class frmViewEventLog : public QDialog
{
    Q_OBJECT

public:
    explicit frmViewEventLog(QWidget *parent = nullptr);

    // Asks for the file and shows it modally; returns when the window has closed,
    // at once when the user cancels or the file cannot be read. A choice that is no
    // plain file (a pipe, device or folder) or is too large for a log is refused with
    // a message, unopened; so is a file that cannot be read, and one that turns out to
    // be none once opened (a kernel file, or a name swapped meanwhile). What is shown
    // is read from the very file opened, never more than kTraceLogLimit of it.
    void Display();
    // Display without the modal loop: true when a file was chosen and loaded.
    bool load();

    QString text() const;

public slots:
    void cmdOK_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Resize();

    QPlainTextEdit *txtEvent = nullptr;
    QPushButton *cmdOK = nullptr;
};

} // namespace quorl
