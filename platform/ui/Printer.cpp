#include "platform/ui/Printer.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/paths/FileTargets.h"
#include "platform/paths/GuardedFileWriter.h"
#include "platform/paths/Leftovers.h"
#include "platform/paths/Paths.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"

namespace quorl::ui {
namespace {

std::unique_ptr<PrinterService> s_printer;

// Room after a PDF's "%%EOF" for the line end and blanks some writers add.
constexpr qint64 kTrailerTail = 64;

// The PDF engine reports success even when its writes failed (a full disk): a file
// cut short lacks the trailer that ends every whole PDF.
bool isWholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kTrailerTail)
        return false;
    file.seek(file.size() - kTrailerTail);
    return file.read(kTrailerTail).trimmed().endsWith("%%EOF");
}

// Copies the painted file to target through the guarded writer.
bool putInPlace(const QString &painted, const QString &target, const QString &databaseInUse, QString *error)
{
    QFile source(painted);
    paths::GuardedFileWriter file(target, databaseInUse);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("\"%1\" was not written: the printed file \"%2\" could not be read: %3.")
                     .arg(target, painted, source.errorString());
        return false;
    }
    if (file.open() && file.writeAllOf(source) && file.commit())
        return true;
    if (file.errorString().isEmpty())
        *error = QStringLiteral("\"%1\" was not written: the printed file \"%2\" could not be read: %3.")
                     .arg(target, painted, source.errorString());
    else
        *error = file.errorString();
    return file.isInPlace();
}

} // namespace

QString QtPrinterService::defaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    // A system without a chosen default still prints on its only printer.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.size() == 1 ? names.first() : QString();
}

std::unique_ptr<PrinterService> setPrinterService(std::unique_ptr<PrinterService> service)
{
    return std::exchange(s_printer, std::move(service));
}

PrinterService &printerService()
{
    if (!s_printer)
        s_printer = std::make_unique<QtPrinterService>();
    return *s_printer;
}

bool chooseDefaultPrinter(QPrinter &printer, const QString &documentName, const QString &databaseInUse)
{
    printer.setDocName(documentName);
    const QString name = printerService().defaultPrinterName();
    if (!name.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
        return true;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("No printer is installed: save as PDF");
    request.fileName = documentName + QStringLiteral(".pdf");
    request.filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
    request.filterIndex = 1;
    request.defaultExt = QStringLiteral("pdf");
    request.flags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;
    request.save = true;
    const QString path = showFileDialog(request);
    if (path.isEmpty())
        return false;
    // Refused names are told before anything is painted.
    const QString refusal = paths::replaceRefusal(path, databaseInUse);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbExclamation);
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(paths::resolveForOpen(path));
    return true;
}

bool printThroughTemporaryFile(QPrinter &printer, const QString &databaseInUse, const std::function<bool()> &paint,
                               QString *error)
{
    error->clear();
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return paint();
    // The PDF engine writes straight into the file it is given, in place.
    const paths::TemporaryFolder folder(paths::tempFolder() + QStringLiteral("/quorl-print-"));
    if (!folder.isValid()) {
        *error = QStringLiteral("\"%1\" was not written: no folder could be made in the temporary folder \"%2\": %3.")
                     .arg(target, paths::tempFolder(), folder.errorString());
        return false;
    }
    // The same suffix, so that the printer keeps the output format it was given.
    const QString suffix = QFileInfo(target).suffix();
    const QString painted =
        folder.filePath(suffix.isEmpty() ? QStringLiteral("painted") : QStringLiteral("painted.") + suffix);
    printer.setOutputFileName(painted);
    const bool done = paint() && printer.printerState() != QPrinter::Error;
    printer.setOutputFileName(target);
    // Painting the preview's pages on screen writes no file: nothing goes in place.
    if (done && !QFile::exists(painted))
        return true;
    if (!done || !isWholePdf(painted)) {
        *error = QStringLiteral("\"%1\" was not written: the report could not be printed whole into the temporary "
                                "folder \"%2\"; its disk may be full.")
                     .arg(target, paths::tempFolder());
        return false;
    }
    return putInPlace(painted, target, databaseInUse, error);
}

} // namespace quorl::ui
