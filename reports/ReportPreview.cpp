/*
 * Shows reports in non-modal preview windows, one per layout name, and prints them straight to the
 * default printer. previews() maps each layout name to a QPointer, which turns null once the
 * window is deleted on close; showPreview then builds a new window. Each dialog keeps its own copy
 * of the document and paints it through ui::printThroughTemporaryFile, after checking any output
 * file name. printReport uses the same painting path without a window.
 */
#include "reports/ReportPreview.h"

#include <map>

#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "core/MDIMain.h"
#include "core/modDatabase.h"
#include "core/modMessageLog.h"
#include "platform/paths/FileTargets.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"

namespace quorl::reports {
namespace {

std::map<QString, QPointer<ReportPreviewDialog>> &previews()
{
    // Entries are never removed: a closed window leaves its name mapped to a null pointer.
    static std::map<QString, QPointer<ReportPreviewDialog>> open;
    return open;
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(QWidget *parent)
    : QPrintPreviewDialog(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
        try {
            // Printing to a file from here names it in Qt's own dialogs, where it is read:
            // without its blanks at the ends, and a refused name is told before anything
            // is painted.
            const QString typed = printer->outputFileName();
            const QString name = typed.trimmed();
            // An empty name means printing to a printer, so nothing is refused. A name made only
            // of blanks gets the empty-name message, and any other name is checked against the
            // database in use.
            const QString refusal = name.isEmpty() ? (typed.isEmpty() ? QString() : ui::emptyFileNameMessage())
                                                   : paths::replaceRefusal(name, databaseInUse());
            if (!refusal.isEmpty()) {
                // A refused name is cleared and nothing is painted.
                printer->setOutputFileName(QString());
                ui::MsgBox(refusal, ui::vbExclamation);
                return;
            }
            if (name != typed)
                printer->setOutputFileName(name);
            const auto paint = [this, printer] { return m_document.print(*printer); };
            QString reason;
            // reason can be set even when printed is true, when the file is in place but the disk
            // reported an error.
            const bool printed = ui::printThroughTemporaryFile(*printer, databaseInUse(), paint, &reason);
            if (!reason.isEmpty()) {
                logError(QStringLiteral("ReportPreviewDialog.paintRequested"), reason);
                // A file in place stays named; one not written is not claimed.
                if (!printed)
                    printer->setOutputFileName(QString());
                ui::MsgBox(reason, ui::vbExclamation);
            }
        } catch (const std::exception &error) {
            // Exceptions are only logged; the user sees no message.
            logError(QStringLiteral("ReportPreviewDialog.paintRequested"), error);
        }
    });
}

void ReportPreviewDialog::setDocument(const ReportDocument &document)
{
    m_document = document;
    // The printer gets the document's name, page size and margins, so the preview pages match
    // print's layout.
    m_document.setUp(*printer());
}

ReportPreviewDialog *showPreview(const QString &layoutName, const QString &caption, const ReportDocument &document)
{
    // operator[] creates a null entry for a name never seen, which counts as fresh.
    QPointer<ReportPreviewDialog> &preview = previews()[layoutName];
    const bool fresh = !preview;
    if (fresh) {
        preview = new ReportPreviewDialog(MDIMain::current());
        preview->setObjectName(layoutName);
        preview->resize(900, 700);
    }
    preview->setWindowTitle(caption);
    preview->setDocument(document);
    if (!fresh) {
        // The same window shows the new rows: QPrintPreviewDialog repaints through its widget.
        if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
            widget->updatePreview();
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

ReportPreviewDialog *previewOf(const QString &layoutName)
{
    const auto found = previews().find(layoutName);
    // Null for a name never shown, or for one whose window has been closed.
    return found == previews().end() ? nullptr : found->second.data();
}

bool printReport(const ReportDocument &document)
{
    QPrinter printer(QPrinter::HighResolution);
    document.setUp(printer);
    // Returns false when no printer is chosen, without a message from this function.
    if (!ui::chooseDefaultPrinter(printer, document.name, databaseInUse()))
        return false;
    QString reason;
    if (ui::printThroughTemporaryFile(printer, databaseInUse(), [&] { return document.print(printer); }, &reason)) {
        // In place, though the disk reported an error while finishing it.
        if (!reason.isEmpty()) {
            logError(QStringLiteral("printReport"), reason);
            ui::MsgBox(reason, ui::vbExclamation);
        }
        return true;
    }
    // The message names the file when printing to one, and otherwise the printer.
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    QString failure = QStringLiteral("cannot print \"%1\" on %2").arg(document.name, where);
    QString message = QStringLiteral("The report could not be printed on %1.").arg(where);
    // A refused or unwritable file says why, naming it.
    if (!reason.isEmpty()) {
        failure += QStringLiteral(": ") + reason;
        message += QStringLiteral("\n\n") + reason;
    }
    logError(QStringLiteral("printReport"), failure);
    ui::MsgBox(message, ui::vbOKOnly | ui::vbCritical);
    return false;
}

} // namespace quorl::reports
