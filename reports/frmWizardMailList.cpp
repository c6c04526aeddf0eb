/*
 * Writes the customers' e-mail addresses to a file the user names, through a three-page wizard.
 * mailingListText reads and joins the addresses, and writeMailingList writes them with
 * AnsiFileWriter and reports a WriteOutcome. finish checks the name with paths::replaceRefusal,
 * then reads and writes, sending any name or file failure back to the file page through
 * backToFileName. mayLeave keeps the user on that page until a name is typed.
 */
#include "reports/frmWizardMailList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/MDIMain.h"
#include "core/RegistryValues.h"
#include "core/modDatabase.h"
#include "core/modEventLog.h"
#include "core/modMessageLog.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/paths/FileTargets.h"
#include "platform/paths/Paths.h"
#include "platform/text/AnsiFileWriter.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"

namespace quorl {
namespace {

const QString kTitle = QStringLiteral("Mailing list");

} // namespace

QString mailingListText()
{
    // Null and empty addresses are skipped, and ordering by ID keeps the list in the order
    // customers were entered.
    auto rows = OpenRecordset(QStringLiteral("SELECT EmailAddress FROM Customer WHERE EmailAddress is not null "
                                             "and EmailAddress <> '' ORDER BY ID"),
                              nullptr, true, db::adCmdText);
    // A query that did not open becomes a db::Error, which finish catches.
    if (!rows->isOpen())
        throw db::Error(rows->lastError());
    QString joined;
    // The separator goes only between entries, so the addresses a and b give "a, b", and no rows
    // give an empty string.
    for (; !rows->isEOF(); rows->MoveNext()) {
        if (!joined.isEmpty())
            joined += QLatin1String(", ");
        joined += rows->value(0).toString();
    }
    return joined;
}

paths::WriteOutcome writeMailingList(const QString &localPath, const QString &addresses, QString *error)
{
    text::AnsiFileWriter file(localPath, databaseInUse());
    // The chain stops at the first step that returns false, and outcome() tells which stage was
    // reached.
    const bool written = file.open() && file.write(addresses + QStringLiteral("\r\n")) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return file.outcome();
}

frmWizardMailList::frmWizardMailList(QWidget *parent)
    : WelcomeWizard(parent, "frmWizardMailList", QString::fromUtf8(kValueMailListWelcomeScreen),
                    {QStringLiteral("Email Mailing List Wizard"),
                     {QStringLiteral("Welcome to the Email Mailing List Wizard"),
                      QStringLiteral("Using this wizard you can create a mailing list of your customers."),
                      QStringLiteral("To contionue, click Next.")}})
{
    // The file page is the one mayLeave and backToFileName refer to as page 1.
    QVBoxLayout *filePage =
        addPage(QStringLiteral("Enter the Mailing List filename"),
                {QStringLiteral("Enter the filename you would like to populate with your email list.")});
    txtFileName = new QLineEdit;
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    cmdBrowse = new QPushButton(QStringLiteral("B&rowse..."));
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Without this the button could become the dialog's default and catch Enter typed in the name
    // field.
    cmdBrowse->setAutoDefault(false);
    auto *label = new QLabel(QStringLiteral("Mailing list filename:"));
    label->setBuddy(txtFileName);
    filePage->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(txtFileName, 1);
    row->addWidget(cmdBrowse);
    filePage->addLayout(row);
    filePage->addStretch(1);

    addPage(QStringLiteral("Finished"), {QStringLiteral("Click Finish to complete your configuration")})->addStretch(1);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmWizardMailList::cmdBrowse_Click);
    // Called only after both pages have been added.
    finishPages();
}

void frmWizardMailList::cmdBrowse_Click()
{
    try {
        ui::FileDialogRequest request;
        request.title = QStringLiteral("Mailing list file");
        request.fileName = QStringLiteral("maillist.txt");
        // Pipe-separated description and pattern pairs; index 1 selects "All Files".
        request.filter = QStringLiteral("All Files (*.*)|*.*|");
        request.filterIndex = 1;
        request.defaultExt = QString();
        request.initDir = QString();
        request.flags = ui::cdlOFNHideReadOnly | ui::cdlOFNOverwritePrompt | ui::cdlOFNPathMustExist;
        request.save = true;
        const QString chosen = dlgExport(request);
        // A cancelled dialog leaves the typed name as it was.
        if (!chosen.isEmpty())
            txtFileName->setText(chosen);
    } catch (const std::exception &error) {
        logError(QStringLiteral("frmWizardMailList.cmdBrowse_Click"), error);
    }
}

QString frmWizardMailList::fileName() const
{
    return txtFileName->text().trimmed();
}

bool frmWizardMailList::mayLeave(int page)
{
    // Only page 1 demands a name; every other page may always be left.
    if (page != 1 || !fileName().isEmpty())
        return true;
    ui::MsgBox(ui::emptyFileNameMessage(), ui::vbExclamation, kTitle);
    txtFileName->setFocus();
    return false;
}

bool frmWizardMailList::finish()
{
    // The welcome choice is stored before any check, so it is kept even when finish fails.
    storeWelcomeChoice();
    const QString fileName = this->fileName();
    const QString refusal = paths::replaceRefusal(fileName, databaseInUse());
    if (!refusal.isEmpty())
        return backToFileName(QStringLiteral("Invalid filename\n\n") + refusal);

    QString addresses;
    try {
        addresses = mailingListText();
    } catch (const db::Error &error) {
        // The name is fine; sending the user back to it would have them mend the wrong thing.
        logError(QStringLiteral("frmWizardMailList.Finish"), error);
        ui::MsgBox(QStringLiteral("The customers' e-mail addresses could not be read:\n") + error.message(),
                   ui::vbCritical, kTitle);
        return false;
    }

    QString reason;
    // The name is resolved only here, for opening; the check above and the event log both use the
    // name as typed.
    switch (writeMailingList(paths::resolveForOpen(fileName), addresses, &reason)) {
    case paths::WriteOutcome::Written:
        break;
    // The file could not be opened, so the name itself is the problem.
    case paths::WriteOutcome::NotOpened:
        logError(QStringLiteral("frmWizardMailList.Finish"), reason);
        return backToFileName(QStringLiteral("Invalid filename\n\n") + reason);
    case paths::WriteOutcome::NotWritten:
        // A full disk, even one with no room left for the new file, or a failing one: the name is fine.
        logError(QStringLiteral("frmWizardMailList.Finish"), reason);
        return backToFileName(QStringLiteral("The mailing list was not written.\n\n") + reason);
    // The file is in place, so the user is warned and the wizard still finishes.
    case paths::WriteOutcome::WrittenWithDiskError:
        logError(QStringLiteral("frmWizardMailList.Finish"), reason);
        ui::MsgBox(reason, ui::vbExclamation, kTitle);
        break;
    }
    // Only a file that ended up in place is recorded.
    WriteEventLog(ui::Now(), evMailingListGenerated, QStringLiteral("Filename: ") + fileName);
    return true;
}

bool frmWizardMailList::backToFileName(const QString &message)
{
    ui::MsgBox(message, ui::vbExclamation, kTitle);
    showPage(1);
    txtFileName->setFocus();
    return false;
}

} // namespace quorl
