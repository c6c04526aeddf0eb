/*
 * Tests the report layouts. env::run executes a DataEnvironment1 command, and invoiceReport,
 * bookingFormReport or outstandingReport turns its rows into a ReportDocument whose printed text
 * is searched for expected fields. The fixture fills the company, one customer and one row of the
 * scratch invoice table. Two print failures must be reported: a file that cannot be written, and a
 * print job whose engine ends in error.
 */
#include <map>

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

#include "ReportWorld.h"
#include "reports/CommandLayouts.h"
#include "reports/DataEnvironment1.h"

namespace quorl {
namespace {

namespace env = reports::DataEnvironment1;

// A printer that takes every page and paints nothing, and whose job ends in error as
// a spool that could not be written does: its engine's end() still answers true.
class JobFailingAtTheEnd final : public QPaintEngine, public QPrintEngine
{
public:
    JobFailingAtTheEnd()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    // Marks the job active and accepts the device.
    bool begin(QPaintDevice *) override { return (m_state = QPrinter::Active, true); }
    // Ends in the error state while still returning true, so only printerState() reveals the
    // failure.
    bool end() override { return (m_state = QPrinter::Error, true); }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    // Keeps each property, so the page layout QPrinter stores is given back to metric().
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override { m_properties[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        const auto found = m_properties.find(key);
        return found == m_properties.end() ? QVariant() : found->second;
    }
    bool newPage() override { return true; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        constexpr int kDpi = 300;
        // Page size in device pixels comes from the stored page layout at 300 dpi.
        const QRect page = property(PPK_QPageLayout).value<QPageLayout>().paintRectPixels(kDpi);
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return page.width();
        case QPaintDevice::PdmHeight:
            return page.height();
        case QPaintDevice::PdmWidthMM:
            // Millimetres are pixels * 25.4 / dpi in integers: 2480 pixels give 2480 * 254 / 3000
            // = 209.
            return page.width() * 254 / (10 * kDpi);
        case QPaintDevice::PdmHeightMM:
            return page.height() * 254 / (10 * kDpi);
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // The scaled form of a ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        default:
            // Every resolution metric gives the same dpi.
            return kDpi;
        }
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    // Idle until begin() runs.
    QPrinter::PrinterState m_state = QPrinter::Idle;
    std::map<PrintEnginePropertyKey, QVariant> m_properties;
};

class PrinterOf final : public QPrinter
{
public:
    // setEngines is protected in QPrinter, so a subclass passes the one object as both paint and
    // print engine.
    explicit PrinterOf(JobFailingAtTheEnd *engine) { setEngines(engine, engine); }
};

// The company and one booking copied into the scratch table, as the summary leaves them.
class CommandLayouts : public ReportWorld {
protected:
    void SetUp() override
    {
        ReportWorld::SetUp();
        exec(QStringLiteral("UPDATE Company SET [Company Name] = 'Quorl Bay Marina', Street = '1 Harbour Wall', "
                               "Town = 'Porthwen', [Telephone No] = '01234 000111', [VAT No] = 'GB 123 4567 89', "
                               "[Receipt Footer] = 'Thank you for berthing with us.', "
                               "TermsandConditions = 'Berths are let by the night.'"));
        // The apostrophe in the name checks quoting through the data commands.
        customer = addCustomer(QStringLiteral("O'Brien"), QStringLiteral("Mill House"));
        // -1 is the true value that the booking form shows as a ticked box.
        exec(QStringLiteral("UPDATE Customer SET EmailAddress = 'obrien@example.org', ClubMember = -1, "
                               "MembershipNo = 'M-77' WHERE ID = ") + QString::number(customer));
        // Row ID 42 of company 1 is the booking the receipt and booking form print, with amounts
        // to be shown as currency.
        exec(QStringLiteral(
                    "INSERT INTO InvTemp (ID, CostOfHire, OtherCharges, VAT, TotalPayable, AmountPayed, FromDate, "
                    "ToDate, BookedBy, CustomerID, BerthConfirmationNumber, CompanyID) VALUES (42, 1234.5, 0, 246.9, "
                    "1481.4, 500, '2026-12-08 10:00:00', '2026-12-10 09:30:00', 'Ann', %1, 7, 1)")
                    .arg(customer));
    }

    qint64 customer = 0;
};

TEST_F(CommandLayouts, ReceiptPrintsTheCompanyTheChargesAndTheCustomer)
{
    const QString text = printed(reports::invoiceReport(env::run(QString::fromUtf8(env::Receipt))));
    // The amounts are the row's charges formatted with the currency sign and thousands separator,
    // such as 1234.5 shown as "£1,234.50".
    for (const char *expected : {"Quorl Bay Marina", "1 Harbour Wall", "01234 000111", "GB 123 4567 89", "INVOICE",
                                 "Invoice Number:", "42", "08/12/2026 10:00:00", "Ann", "£1,234.50", "£0.00",
                                 "£246.90", "£1,481.40", "£500.00", "O'Brien", "Mill House", "PW1 2AB",
                                 "Thank you for berthing with us."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(CommandLayouts, ReceiptLeavesOutRowsOfAnotherCompany)
{
    const qint64 stranger = addCustomer(QStringLiteral("Stranger"));
    // A row of company 99 must not reach the receipt, which still shows a single invoice heading.
    exec(QStringLiteral("INSERT INTO InvTemp (ID, CustomerID, CompanyID) VALUES (43, %1, 99)").arg(stranger));
    const QString text = printed(reports::invoiceReport(env::run(QString::fromUtf8(env::Receipt))));
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien")));
    EXPECT_FALSE(text.contains(QStringLiteral("Stranger")));
    EXPECT_EQ(text.count(QStringLiteral("Invoice Number:")), 1);
}

TEST_F(CommandLayouts, BookingFormPrintsTheReservationTheCustomerAndTheTerms)
{
    const QString text = printed(reports::bookingFormReport(env::run(QString::fromUtf8(env::Booking))));
    // A time with a one-digit hour keeps a leading blank, as " 9:30", and the ticked box stands
    // for club membership.
    for (const char *expected : {"Quorl Bay Marina", "Reservation Form", "Reservation Number:", "42",
                                 "08/12/2026 10:00:00", "10/12/2026 09:30:00", "10:00", " 9:30", "O'Brien",
                                 "obrien@example.org", "\u2612", "M-77", "Reservation Terms and Conditions:",
                                 "Berths are let by the night.", "Signature: ____", "Date: ____"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(CommandLayouts, OutstandingListsOnlyBookingsWithABalanceDue)
{
    const qint64 paid = addCustomer(QStringLiteral("Paidup"));
    const qint64 unknown = addCustomer(QStringLiteral("Nopayment"));
    const qint64 owing = addCustomer(QStringLiteral("Owing £ Co"));
    // The first customer has paid the total, the second has no payment recorded, and only the
    // third, who paid part, must be listed.
    addBooking(paid, at(2026, 12, 1, 10), at(2026, 12, 2, 10), {}, {}, {100, 0, 20, 120, 120});
    addBooking(unknown, at(2026, 12, 3, 10), at(2026, 12, 4, 10), {}, {}, {100, 0, 20, 120, {}});
    addBooking(owing, at(2026, 12, 5, 10), at(2026, 12, 6, 10), {}, {}, {1000, 50, 210, 1260, 260});

    const QString text =
        printed(reports::outstandingReport(env::run(QString::fromUtf8(env::Outstanding)), at(2026, 12, 8, 10, 47)));
    EXPECT_TRUE(text.contains(QStringLiteral("Reservations With Balance Due")));
    EXPECT_TRUE(text.contains(QStringLiteral("08 December 2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("10:47")));
    EXPECT_TRUE(text.contains(QStringLiteral("Owing £ Co")));
    for (const char *amount : {"£1,000.00", "£50.00", "£210.00", "£1,260.00", "£260.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(amount))) << amount;
    EXPECT_TRUE(text.contains(QStringLiteral("05/12/2026 10:00:00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Paidup")));
    EXPECT_FALSE(text.contains(QStringLiteral("Nopayment")));
}

TEST_F(CommandLayouts, AFileThatCannotBeWrittenIsReported)
{
    // The dialog answers with a path inside a folder that does not exist, so the output file
    // cannot be made.
    expectFileDialog(worldDir() + QStringLiteral("/no such folder/receipt.pdf"));
    expectMessage(QStringLiteral("could not be printed"), ui::vbOK);
    EXPECT_FALSE(reports::PrintInvoice());
}

TEST_F(CommandLayouts, AJobThatEndsInErrorIsNotTakenAsPrinted)
{
    const reports::ReportDocument document = reports::invoiceReport(env::run(QString::fromUtf8(env::Receipt)));
    JobFailingAtTheEnd engine;
    PrinterOf printer(&engine);
    // setUp applies the report's page settings before printing.
    document.setUp(printer);
    // print() must look at the printer state after the job ends, since the engine's end() still
    // returns true.
    EXPECT_FALSE(document.print(printer));
    EXPECT_EQ(printer.printerState(), QPrinter::Error);
}

} // namespace
} // namespace quorl
