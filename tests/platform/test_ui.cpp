/*
 * Tests the UI services in two ways. Fakes scripted through the QuorlTest fixture answer MsgBox,
 * showFileDialog, the shell calls and the clock from queued answers, and record each request. The
 * Qt services run real modal dialogs; whenShown arms a timer before the call, so the test can
 * inspect and close the dialog from inside its event loop. Helpers are also checked that map
 * message-box style bits to buttons, to the default answer and to the Escape answer, Windows-style
 * filters to Qt name filters, and twips to pixels.
 */
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "platform/db/FieldValue.h"
#include "platform/paths/Paths.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/Twips.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

using namespace quorl::ui;

class UiServices : public QuorlTest {};

TEST_F(UiServices, MessageWithoutTitleCarriesTheProgramTitle)
{
    // Each queued answer pairs a part of the expected message text with the button to return, as
    // "Delete" is a part of the question below.
    expectMessage("Database backuped", vbOK);
    expectMessage("Delete", vbNo);
    // No title is passed, so the recorded title is the program's own.
    EXPECT_EQ(MsgBox("Database backuped", vbInformation), vbOK);
    EXPECT_EQ(MsgBox("Delete this customer?", vbYesNo + vbQuestion, "Confirm deletion"), vbNo);
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().at(0).title, "Quorl Duzuruz");
    EXPECT_EQ(messages().at(1).title, "Confirm deletion");
    // The buttons are recorded as the combined style value, icon bits included.
    EXPECT_EQ(messages().at(1).buttons, vbYesNo + vbQuestion);
}

TEST_F(UiServices, ScriptedServicesAnswerInOrderAndRecordEveryCall)
{
    // Answers are consumed in the order queued: the first dialog gets the path, the second gets a
    // cancel.
    expectFileDialog(worldDir() + "/a.csv");
    expectFileDialog("");
    EXPECT_EQ(showFileDialog({"Export Customers", "customers.csv", "All Files (*.*)|*.*", 1, "", "", 0, true}),
              worldDir() + "/a.csv");
    EXPECT_EQ(showFileDialog({"Mailing list file", "maillist.txt", "", 1, "", "", 0, true}), "");
    // The typed name's blanks go, the folder's stay; a name of blanks alone is no name.
    expectFileDialog(worldDir() + "/ my boats/  list.csv ");
    // Blanks around the typed name are trimmed, but the folder's leading blank is kept.
    EXPECT_EQ(showFileDialog({}), worldDir() + "/ my boats/list.csv");
    expectFileDialog(worldDir() + "/   ");
    // A name of blanks alone shows the empty-name message and gives no file.
    expectMessage(emptyFileNameMessage(), vbOK);
    EXPECT_EQ(showFileDialog({}), "");
    // Every request is recorded, the two with empty requests included.
    ASSERT_EQ(fileDialogRequests().size(), 4);
    EXPECT_EQ(fileDialogRequests().at(1).title, "Mailing list file");

    ASSERT_TRUE(writeAnsiText(worldDir() + "/old.SPA", "x"));
    // The file is really removed, so the second delete fails because the file is gone.
    EXPECT_TRUE(ShellDeleteFile(worldDir() + "/old.SPA"));
    EXPECT_FALSE(QFile::exists(worldDir() + "/old.SPA"));
    EXPECT_FALSE(ShellDeleteFile(worldDir() + "/old.SPA"));
    // Later shell calls report failure; the open is still recorded.
    setShellResult(false);
    EXPECT_FALSE(ShellOpen("mailto:someone@example.org"));
    ASSERT_EQ(shellCalls().size(), 3);
    EXPECT_EQ(shellCalls().at(2).target, "mailto:someone@example.org");

    // The fake clock starts at a fixed time, and setNow moves both Now and Date.
    EXPECT_EQ(Now(), db::wallClockDateTime(QDate(2026, 12, 8), QTime(10, 47)));
    setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    EXPECT_EQ(Date(), QDate(2027, 1, 1));
}

// A style value, the results of its buttons in order, the result focused first, and the Escape
// result, where 0 means none.
struct StyleCase {
    int buttons;
    QList<int> results;
    int focused;
    int escape;
};

// "YesNoCancel+DefaultButton2", as the style is written where a box is asked for.
std::string styleName(int buttons)
{
    static const char *const sets[] = {"OKOnly", "OKCancel", "AbortRetryIgnore", "YesNoCancel", "YesNo", "RetryCancel"};
    // The low four bits pick the button set; values past the six known sets are named by number.
    const int set = buttons & 0x0F;
    std::string name = set < 6 ? sets[set] : "Buttons" + std::to_string(set);
    // Bits 0x70 hold at most one icon, so one switch covers them.
    switch (buttons & 0x70) {
    case vbCritical: name += "+Critical"; break;
    case vbQuestion: name += "+Question"; break;
    case vbExclamation: name += "+Exclamation"; break;
    case vbInformation: name += "+Information"; break;
    default: break;
    }
    if (buttons & vbDefaultButton2)
        name += "+DefaultButton2";
    if (buttons & vbDefaultButton3)
        name += "+DefaultButton3";
    return name;
}

void PrintTo(const StyleCase &c, std::ostream *os)
{
    *os << styleName(c.buttons);
}

class MessageStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageStyles, ShowTheButtonsOfTheStyle)
{
    EXPECT_EQ(buttonResults(GetParam().buttons), GetParam().results);
    EXPECT_EQ(defaultResult(GetParam().buttons), GetParam().focused);
    EXPECT_EQ(escapeResult(GetParam().buttons), GetParam().escape);
}

// AbortRetryIgnore has no Escape answer, and DefaultButton3 on a two-button set focuses its last
// button, Cancel.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageStyles,
    ::testing::Values(StyleCase{vbOKOnly + vbCritical, {vbOK}, vbOK, vbOK},
                      StyleCase{vbOKCancel, {vbOK, vbCancel}, vbOK, vbCancel},
                      StyleCase{vbAbortRetryIgnore + vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore, 0},
                      StyleCase{vbYesNoCancel + vbDefaultButton2, {vbYes, vbNo, vbCancel}, vbNo, vbCancel},
                      StyleCase{vbYesNo + vbQuestion, {vbYes, vbNo}, vbYes, vbNo},
                      StyleCase{vbRetryCancel + vbDefaultButton3, {vbRetry, vbCancel}, vbCancel, vbCancel}));

// Runs action on the first message box or file dialog to open, from the event loop
// its exec() runs.
template<typename Dialog>
void whenShown(std::function<void(Dialog *)> action)
{
    // The timer belongs to qApp, so it lives on after the test returns, and it polls every 10 ms
    // because exec() blocks until the dialog is closed.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Top-level widgets can include hidden dialogs, so only a visible one counts.
            if (auto *dialog = qobject_cast<Dialog *>(w); dialog && dialog->isVisible()) {
                // The timer stops before action runs, so action runs once even if it spins the
                // event loop itself.
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
    });
    timer->start();
}

QAbstractButton *buttonFor(QMessageBox *box, int result)
{
    // The service names each button "vbResult" plus its result code; the lookup gives null if the
    // style has no such button.
    return box->findChild<QAbstractButton *>(QStringLiteral("vbResult%1").arg(result));
}

TEST(QtMessageBox, ShowsTheRequestAndReturnsTheClickedAnswer)
{
    QString title, text, captions;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            captions += b->text() + "|";
        buttonFor(box, vbNo)->click();
    });
    QtMessageBoxService service;
    // Text that looks like markup must reach the box unchanged, and Exclamation maps to the
    // Warning icon.
    EXPECT_EQ(service.show({"Save <b>changes</b>?", vbYesNoCancel + vbExclamation, "Booking"}), vbNo);
    EXPECT_EQ(title, "Booking");
    EXPECT_EQ(text, "Save <b>changes</b>?");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // Yes and No carry mnemonics and Cancel does not, in the style's button order.
    EXPECT_EQ(captions, "&Yes|&No|Cancel|");
}

struct KeyCase {
    int buttons;
    Qt::Key key;
    // The result show() must return, whether the key or the follow-up click closes the box.
    bool closes; // false: the key leaves the box open, and the user then clicks expected
    int expected;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << styleName(c.buttons) << (c.key == Qt::Key_Escape ? " Escape" : c.key == Qt::Key_Return ? " Enter" : " key");
}

class QtMessageBoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(QtMessageBoxKeys, EscapeAndEnterGiveTheWindowsAnswers)
{
    const KeyCase c = GetParam();
    bool closedByKey = false;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        QTest::keyClick(box, c.key);
        // A box still visible after the key was not closed by it, so the expected button is
        // clicked to let show() return.
        closedByKey = !box->isVisible();
        if (!closedByKey)
            buttonFor(box, c.expected)->click();
    });
    QtMessageBoxService service;
    EXPECT_EQ(service.show({"Question", c.buttons, "Title"}), c.expected);
    EXPECT_EQ(closedByKey, c.closes);
}

// Escape gives Cancel or No where the box has such a button, and OK on an OK-only box, but leaves
// AbortRetryIgnore open. Return picks the focused button: the second with DefaultButton2,
// otherwise the first.
INSTANTIATE_TEST_SUITE_P(Keys, QtMessageBoxKeys,
                         ::testing::Values(KeyCase{vbOKOnly, Qt::Key_Escape, true, vbOK},
                                           KeyCase{vbOKCancel, Qt::Key_Escape, true, vbCancel},
                                           KeyCase{vbYesNoCancel, Qt::Key_Escape, true, vbCancel},
                                           KeyCase{vbYesNo, Qt::Key_Escape, true, vbNo},
                                           KeyCase{vbAbortRetryIgnore, Qt::Key_Escape, false, vbIgnore},
                                           KeyCase{vbYesNo + vbDefaultButton2, Qt::Key_Return, true, vbNo},
                                           KeyCase{vbRetryCancel, Qt::Key_Return, true, vbRetry}));

struct FilterCase {
    // Windows-style text of alternating description and pattern, separated by "|".
    const char *vb;
    QStringList qt;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << '"' << c.vb << '"';
}

class FileFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilters, BecomeQtNameFilters)
{
    EXPECT_EQ(qtNameFilters(QString::fromUtf8(GetParam().vb)), GetParam().qt);
}

// "*.*" becomes "*", blanks around descriptions and a trailing "|" are dropped, and semicolon
// patterns become a space-separated list. A description already ending in its pattern, in any
// letter case, is kept as is; otherwise the pattern is appended in parentheses, as with "Backups".
INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilters,
    ::testing::Values(FilterCase{"All Files (*.*)|*.*| Log Files (*.log)|*.log|", {"All Files (*)", "Log Files (*.log)"}},
                      FilterCase{"SPA Datoteke (*.SPA)|*.spa", {"SPA Datoteke (*.SPA)"}},
                      FilterCase{"All Files (*.*)|*.*|CSV Files(*.csv)|*.csv|Text Files (*.txt)|*.txt",
                                 {"All Files (*)", "CSV Files(*.csv)", "Text Files (*.txt)"}},
                      FilterCase{"Pictures|*.bmp;*.jpg", {"Pictures (*.bmp *.jpg)"}},
                      FilterCase{"Backups (*.SPA)|*.bak", {"Backups (*.SPA) (*.bak)"}},
                      FilterCase{"", {}}));

class QtFileDialog : public QuorlTest {};

TEST_F(QtFileDialog, OpensInTheResolvedFolderWithTheRequestedFilterAndSuffix)
{
    QString title, folder, filter;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        // The name has no suffix, so the returned path shows that defaultExt was added.
        dialog->selectFile("backup");
        // accept() is called through QDialog because QFileDialog keeps its override protected.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog keeps its override protected
    });
    FileDialogRequest request;
    request.title = "Select backup database file";
    request.fileName = "SPA_08122026.SPA";
    request.filter = "All Files (*.*)|*.*|SPA Datoteke (*.SPA)|*.spa";
    request.filterIndex = 2;
    request.defaultExt = "SPA";
    request.initDir = "C:\\QUORLC\\DATA\\";
    request.flags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;
    request.save = true;
    QtFileDialogService service;
    // The Windows folder in upper case resolves to the matching folder under driveC(), spelled as
    // it is on disk.
    EXPECT_EQ(service.show(request), driveC() + "/Quorlc/data/backup.SPA");
    EXPECT_EQ(title, "Select backup database file");
    EXPECT_EQ(folder, driveC() + "/Quorlc/data");
    // filterIndex counts from 1, so 2 selects the second filter.
    EXPECT_EQ(filter, "SPA Datoteke (*.SPA)");
}

TEST_F(QtFileDialog, CancelGivesAnEmptyName)
{
    whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    QtFileDialogService service;
    FileDialogRequest request;
    request.title = "Open Trace Log File";
    request.fileName = databasePath();
    EXPECT_EQ(service.show(request), "");
}

// The dialog lists files whatever the case of their extension, as it did on Windows,
// also after the user picks another filter.
TEST_F(QtFileDialog, FiltersMatchWithoutRegardToCase)
{
    // Wildcard regular expressions match case-sensitively, so one filter list matching both
    // spellings shows the filters themselves cover any letter case.
    auto matches = [](const QStringList &patterns, const char *name) {
        for (const QString &pattern : patterns) {
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        }
        return false;
    };
    QStringList first, second;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        auto *model = dialog->findChild<QFileSystemModel *>();
        first = model->nameFilters();
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // Changing the index alone does not tell the dialog, so the signals the combo sends on a
        // user's choice are sent by hand.
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->currentText());
        second = model->nameFilters();
        dialog->reject();
    });
    FileDialogRequest request;
    request.filter = "SPA Datoteke (*.SPA)|*.spa|Log Files (*.log)|*.log";
    request.filterIndex = 1;
    QtFileDialogService().show(request);
    EXPECT_TRUE(matches(first, "SPA_08122026.SPA"));
    EXPECT_TRUE(matches(first, "older.spa"));
    EXPECT_FALSE(matches(first, "events.Log"));
    EXPECT_TRUE(matches(second, "events.Log"));
    EXPECT_FALSE(matches(second, "SPA_08122026.SPA"));
}

// A file's type is told by its name: reading a file that never answers would hold the window.
TEST_F(QtFileDialog, TellsTypesByNameWithoutReadingTheFiles)
{
    const QString unnamed = worldDir() + "/report";
    // This file has no extension but PDF content; if types came from content, it would match the
    // .pdf file's type.
    writeFile(unnamed, "%PDF-1.4\n");
    writeFile(unnamed + ".pdf", "%PDF-1.4\n");
    QString unnamedType, pdfType;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        unnamedType = dialog->iconProvider()->type(QFileInfo(unnamed));
        pdfType = dialog->iconProvider()->type(QFileInfo(unnamed + ".pdf"));
        dialog->reject();
    });
    QtFileDialogService().show(FileDialogRequest());
    EXPECT_FALSE(pdfType.isEmpty());
    EXPECT_NE(unnamedType, pdfType);
}

TEST(Twips, FifteenToAPixel)
{
    // Fifteen twips make a pixel, rounded to nearest: 9270 / 15 = 618, 7 / 15 gives 0 and 8 / 15
    // gives 1.
    EXPECT_EQ(twipsToPixels(9270), 618);
    EXPECT_EQ(twipsToPixels(7), 0);
    EXPECT_EQ(twipsToPixels(8), 1);
    EXPECT_EQ(pixelsToTwips(618), 9270);
}

TEST_F(QtFileDialog, PatternsFindFilesWhateverTheirLetterCase)
{
    const QString folder = worldDir() + "/traces";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Empty files with mixed-case extensions.
    for (const char *name : {"events.Log", "OLD.LOG", "notes.txt", "SPA_08122026.SPA"})
        ASSERT_TRUE(QFile(folder + "/" + name).open(QIODevice::WriteOnly));
    QStringList listed;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        // The folder is read in the background: wait for its names.
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        // Polls up to 100 times, 20 ms apart, until the view has rows; a missing view skips the
        // wait.
        for (int wait = 0; view && wait < 100 && listed.isEmpty(); ++wait) {
            QTest::qWait(20);
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        dialog->reject();
    });
    FileDialogRequest request;
    request.filter = "All Files (*.*)|*.*| Log Files (*.log)|*.log|";
    // Selects "Log Files", so the listing must hold both log spellings and neither the text file
    // nor the backup.
    request.filterIndex = 2;
    request.initDir = folder;
    QtFileDialogService().show(request);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"OLD.LOG", "events.Log"}));
}

} // namespace
} // namespace quorl
