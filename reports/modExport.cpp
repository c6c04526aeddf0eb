/*
 * Exports customers or reservations as CSV. runExport opens the query and hands the rows to
 * WriteCsvExport. WriteCsvExport refuses an empty result, asks for a file, rejects names that
 * paths::replaceRefusal refuses, and calls writeCsvFile. writeCsvFile writes a quoted header row
 * and each record through AnsiFileWriter in batches. Date columns stored as text in the general
 * form are rewritten straight into day/month/year, and every other value goes through
 * ui::plainCellText. A file written with a disk error still counts as Written, so it too is
 * recorded in the event log.
 */
#include "reports/modExport.h"

#include <vector>

#include <QDateTime>

#include "core/MDIMain.h"
#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "core/modMessageLog.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Recordset.h"
#include "platform/paths/FileTargets.h"
#include "platform/paths/Paths.h"
#include "platform/text/AnsiFileWriter.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RecordsetModel.h"

namespace quorl {
namespace {

constexpr const char *kReservationColumns =
    "SELECT Booking.FromDate, Booking.ToDate, Booking.BookedBy, Customer.Name AS Customer, Booking.Notes, "
    "Booking.NoAdults, Booking.NoKids, Booking.OtherCharges, Booking.VAT, Booking.TotalPayable, "
    "Booking.AmountPayed, PaymentMethod.Name AS PaymentMethod, Booking.CreditCardNo, Booking.CreditCardExpiry, "
    "Booking.CreditCardType, Booking.CreditCardCV2No, Booking.CostOfHire, Booking.BerthConfirmationNumber, "
    "Booking.GuestConfirmationNumber, Booking.PowerRequirements, Booking.ClubMember ";
// The right join keeps bookings that have no payment method, with PaymentMethod null; the inner
// join drops bookings whose customer is missing.
constexpr const char *kReservationSource =
    "FROM PaymentMethod RIGHT JOIN (Customer INNER JOIN Booking ON Customer.ID = Booking.CustomerID) "
    "ON PaymentMethod.ID = Booking.PaymentMethodID";
// Rows in the order they were entered, so two exports of the same data read alike.
constexpr const char *kReservationOrder = " ORDER BY Booking.ID";

// Lines are handed to the file in batches of about this many characters.
constexpr qsizetype kWriteBatch = 64 * 1024;

// Only values holding a quote or a line break need the slower rewrite; all others are copied as
// they are.
bool needsRewriting(const QString &value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

// A line break inside a field is written CR LF like every line of the file,
// whatever form the row holds: older rows stored lone LFs and CRs.
void appendField(QString &line, const QString &value)
{
    line += QLatin1Char('"');
    if (needsRewriting(value)) {
        QString rewritten = text::crlf(value);
        // Quotes are doubled, so he said "hi" becomes "he said ""hi""" once the field is wrapped.
        rewritten.replace(QLatin1Char('"'), QLatin1String("\"\""));
        line += rewritten;
    } else {
        line += value;
    }
    line += QLatin1Char('"');
}

// The caller must make sure from + count is within text; appendStoredDate checks the sizes first.
bool isDigits(QStringView text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (!text.at(i).isDigit())
            return false;
    }
    return true;
}

// A stored date-time "YYYY-MM-DD[ HH:MM[:SS]]" in the general form, read straight from
// its text: a long export then spends no time building date objects. False for any
// other text, which the caller formats the slow way.
bool appendStoredDate(QString &out, QStringView stored)
{
    // The date part must be exactly DDDD-DD-DD with digits in place.
    if (stored.size() < 10 || !isDigits(stored, 0, 4) || stored.at(4) != QLatin1Char('-') || !isDigits(stored, 5, 2)
        || stored.at(7) != QLatin1Char('-') || !isDigits(stored, 8, 2))
        return false;
    QStringView time;
    QString seconds = QStringLiteral(":00");
    if (stored.size() > 10) {
        const bool withSeconds = stored.size() == 19 && stored.at(16) == QLatin1Char(':') && isDigits(stored, 17, 2);
        // Only lengths 16 and 19 are accepted after the date, so indexes 11–15 exist here, and a
        // space or a T may separate the date and the time.
        if ((stored.size() != 16 && !withSeconds) || (stored.at(10) != QLatin1Char(' ') && stored.at(10) != QLatin1Char('T'))
            || !isDigits(stored, 11, 2) || stored.at(13) != QLatin1Char(':') || !isDigits(stored, 14, 2))
            return false;
        time = stored.mid(11, 5);
        if (withSeconds)
            seconds = stored.mid(16, 3).toString();
    }
    // Midnight only when both minutes and seconds are zero, so 00:00:30 is still written.
    const bool midnight = time.isEmpty() || (time == QLatin1String("00:00") && seconds == QLatin1String(":00"));
    // The zero day holds a time alone.
    if (stored.left(10) == QLatin1String("1899-12-30")) {
        // Because the zero day holds a time, its midnight is written as 00:00:00 rather than left
        // empty.
        out += midnight ? QStringLiteral("00:00:00") : time.toString() + seconds;
        return true;
    }
    // YYYY-MM-DD HH:MM:SS becomes DD/MM/YYYY HH:MM:SS, a bare date or midnight gives DD/MM/YYYY
    // alone, and HH:MM gains :00.
    out += stored.mid(8, 2);
    out += QLatin1Char('/');
    out += stored.mid(5, 2);
    out += QLatin1Char('/');
    out += stored.left(4);
    if (!midnight) {
        out += QLatin1Char(' ');
        out += time;
        out += seconds;
    }
    return true;
}

void showExportFailure(const QString &reason)
{
    ui::MsgBox(Sprintf(QStringLiteral("Can't export file:%n%s"), reason), ui::vbCritical, QStringLiteral("Export"));
}

ExportOutcome runExport(const QString &sql, const QString &defaultName, EventCode event)
{
    auto rows = OpenRecordset(sql, nullptr, true, db::adCmdText);
    if (!rows->isOpen()) {
        // A query that cannot be opened is both logged and shown, and nothing is written.
        logError(QStringLiteral("modExport"), rows->lastError());
        showExportFailure(rows->lastError());
        return ExportOutcome::Failed;
    }
    const ExportOutcome outcome = WriteCsvExport(*rows, defaultName);
    // WrittenWithDiskError arrives here as Written, so it is logged too.
    if (outcome == ExportOutcome::Written)
        WriteEventLog(ui::Now(), event, QString());
    return outcome;
}

} // namespace

QString csvValueText(const QVariant &value)
{
    // Numbers are turned into text by db::numberText.
    return ui::plainCellText(value, db::numberText);
}

QString csvField(const QVariant &value)
{
    QString field;
    appendField(field, csvValueText(value));
    return field;
}

paths::WriteOutcome writeCsvFile(db::Recordset &rows, const QString &localPath, QString *error)
{
    text::AnsiFileWriter file(localPath, databaseInUse());
    // Copies the writer's error text when asked for and returns the stage the writer reached.
    const auto fail = [&] {
        if (error)
            *error = file.errorString();
        return file.outcome();
    };
    if (!file.open())
        return fail();

    const int columns = rows.fieldCount();
    QString batch;
    // Extra room is reserved because a batch can pass the threshold by up to one row before it is
    // flushed.
    batch.reserve(kWriteBatch + 4096);
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            batch += QLatin1Char(',');
        appendField(batch, rows.fieldName(column));
    }
    batch += QLatin1String("\r\n");

    // Column types are read once, before the row loop.
    std::vector<bool> isDate(static_cast<size_t>(columns), false);
    for (int column = 0; column < columns; ++column)
        isDate[size_t(column)] = rows.fieldType(column) == db::FieldType::Date;

    // Rows go to the file as they are formatted; the text of the whole export is never held.
    QString date;
    if (!rows.isEOF())
        rows.MoveFirst();
    while (!rows.isEOF()) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                batch += QLatin1Char(',');
            if (isDate[size_t(column)]) {
                const QVariant stored = rows.storedValue(column);
                date.clear();
                // Only text-typed stored values take the fast path; any other stored value, or
                // text the parser rejects, is formatted by appendField.
                if (stored.typeId() == QMetaType::QString && appendStoredDate(date, stored.toString())) {
                    // Dates parsed this way hold no quotes or line breaks, so they are wrapped in
                    // quotes without escaping.
                    batch += QLatin1Char('"') + date + QLatin1Char('"');
                    continue;
                }
            }
            appendField(batch, csvValueText(rows.value(column)));
        }
        batch += QLatin1String("\r\n");
        // A batch is written once it reaches 64K characters, so memory holds at most about one
        // batch.
        if (batch.size() >= kWriteBatch) {
            if (!file.write(batch))
                return fail();
            batch.clear();
        }
        rows.MoveNext();
    }
    // The last partial batch, which is the header alone when there are no rows, is written before
    // commit.
    if (!file.write(batch) || !file.commit())
        return fail();
    return paths::WriteOutcome::Written;
}

ExportOutcome WriteCsvExport(db::Recordset &rows, const QString &defaultName)
{
    // A recordset that is at both EOF and BOF has no rows.
    if (rows.isEOF() && rows.isBOF()) {
        ui::MsgBox(QStringLiteral("There is no data to export"), ui::vbExclamation, QStringLiteral("Export"));
        return ExportOutcome::NoData;
    }

    ui::FileDialogRequest request;
    request.title = QStringLiteral("Export Customers");
    request.fileName = defaultName;
    request.filter = QStringLiteral("All Files (*.*)|*.*|CSV Files(*.csv)|*.csv|Text Files (*.txt)|*.txt");
    // Index 2 selects the CSV filter.
    request.filterIndex = 2;
    // The name is used as the user gives it; an existing file is replaced only when the user agrees.
    request.defaultExt = QString();
    request.initDir = QString();
    request.flags = ui::cdlOFNHideReadOnly | ui::cdlOFNOverwritePrompt | ui::cdlOFNPathMustExist;
    request.save = true;
    const QString path = dlgExport(request);
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    // The chosen path is checked before anything is written.
    const QString refusal = paths::replaceRefusal(path, databaseInUse());
    if (!refusal.isEmpty()) {
        showExportFailure(refusal);
        return ExportOutcome::Failed;
    }

    QString reason;
    const paths::WriteOutcome written = writeCsvFile(rows, paths::resolveForOpen(path), &reason);
    if (written == paths::WriteOutcome::Written)
        return ExportOutcome::Written;
    logError(QStringLiteral("modExport.WriteCsvExport"), reason);
    // The file is in place: saying it was not would have the user redo what is done.
    if (written == paths::WriteOutcome::WrittenWithDiskError) {
        ui::MsgBox(reason, ui::vbExclamation, QStringLiteral("Export"));
        return ExportOutcome::Written;
    }
    showExportFailure(reason);
    return ExportOutcome::Failed;
}

QString customersSql()
{
    return QStringLiteral("SELECT Customer.* FROM Customer ORDER BY Customer.ID");
}

QString reservationsSql()
{
    return QLatin1String(kReservationColumns) + QLatin1String(kReservationSource) + QLatin1String(kReservationOrder);
}

QString todaysReservationsSql(const QDate &today)
{
    // The day is written month/day/year without padding, inside # delimiters. The condition keeps
    // bookings that overlap the day, and a booking ending exactly at midnight is left out.
    const QString day = QStringLiteral("%1/%2/%3").arg(today.month()).arg(today.day()).arg(today.year());
    return QLatin1String(kReservationColumns) + QLatin1String(kReservationSource)
        + QStringLiteral(" WHERE (((Booking.FromDate)<= #%1 23:59:59#) AND ((Booking.ToDate)>=#%1 0:00:01#))").arg(day)
        + QLatin1String(kReservationOrder);
}

ExportOutcome ExportCustomers()
{
    return runExport(customersSql(), QStringLiteral("Customer"), evCustomersExported);
}

ExportOutcome ExportReservations()
{
    return runExport(reservationsSql(), QStringLiteral("Reservations"), evReservationsExported);
}

ExportOutcome ExportTodaysReservations()
{
    // ui::Date() supplies the day that counts as today.
    return runExport(todaysReservationsSql(ui::Date()), QStringLiteral("ToDayReservations"),
                     evTodaysReservationsExported);
}

} // namespace quorl
