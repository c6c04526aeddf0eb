/*
 * Builds the web booking page from an HTML template kept in the program's resources and saves it
 * where the user chooses. GenerateWebBookingPage reads the template with webBookingTemplate. It
 * then has webBookingPageText renumber the year lists through withYears and put the escaped action
 * and e-mail in place of their placeholders. Next it asks for a file and refuses any name that
 * paths::replaceRefusal objects to. Last, it writes through text::AnsiFileWriter, which is opened,
 * written and committed in that order. Each failure is told in a message box, and a failed write
 * is also logged.
 */
#include "reports/modWebBookingPage.h"

#include <QFile>
#include <QRegularExpression>

#include "core/MDIMain.h"
#include "core/modDatabase.h"
#include "core/modMessageLog.h"
#include "platform/paths/FileTargets.h"
#include "platform/paths/Paths.h"
#include "platform/text/AnsiFileWriter.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/MsgBox.h"

// The template lives in the program's resources, which a static library must register itself.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace quorl {
namespace {

// The resource path of the template; the QFile in webBookingTemplate opens it only after
// registerResources has run.
constexpr const char *kTemplateResource = ":/WBHTML";
const QString kAction = QStringLiteral("{ACTION}");
const QString kYourEmail = QStringLiteral("{YOUREMAIL}");

// True when the code point survives the conversion to the ANSI code page. The conversion gives "?"
// for a character it cannot hold, so a real question mark has to be accepted before the
// comparison, or it would always be escaped.
bool fitsAnsi(char32_t codePoint)
{
    if (codePoint == U'?')
        return true;
    return text::toAnsi(QString::fromUcs4(&codePoint, 1)) != QByteArrayLiteral("?");
}

// The options of the two year lists, rewritten in place from firstYear on. Each
// year has four digits, so the page keeps its length.
QString withYears(const QString &page, int firstYear)
{
    // Matches one arrive_year or departure_year list; the lazy ".*?" ends each match at its own
    // first closing tag, so the two lists are taken separately.
    static const QRegularExpression yearList(
        QStringLiteral("(<select name=\"(?:arrive|departure)_year\"[^>]*>)(.*?)(</select>)"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // Only options whose value and text are both four digits are renumbered; any other option in
    // the list is copied unchanged.
    static const QRegularExpression yearOption(QStringLiteral("<option value=\"\\d{4}\">\\d{4}</option>"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype done = 0;
    auto lists = yearList.globalMatch(page);
    while (lists.hasNext()) {
        const QRegularExpressionMatch list = lists.next();
        QString options = list.captured(2);
        QString rewritten;
        qsizetype optionsDone = 0;
        // The numbering restarts for each list: with firstYear 2026 and three options, both lists
        // become 2026, 2027, 2028.
        int year = firstYear;
        auto each = yearOption.globalMatch(options);
        while (each.hasNext()) {
            const QRegularExpressionMatch option = each.next();
            rewritten += options.mid(optionsDone, option.capturedStart() - optionsDone);
            rewritten += QStringLiteral("<option value=\"%1\">%1</option>").arg(year++);
            optionsDone = option.capturedEnd();
        }
        rewritten += options.mid(optionsDone);
        // Copies the page up to the list's options, that is the select tag itself, then the
        // rewritten options; the closing tag is copied with the next gap or the tail.
        result += page.mid(done, list.capturedStart(2) - done) + rewritten;
        done = list.capturedEnd(2);
    }
    // The rest after the last list; a page with no year list comes back unchanged.
    return result + page.mid(done);
}

void showSaveError(const QString &description)
{
    ui::MsgBox(Sprintf(QStringLiteral("Can't save HTML file:%n%s"), description), ui::vbOKOnly,
               QStringLiteral("Error"));
}

} // namespace

QString webBookingTemplate()
{
    // A function-local static, so the resources are registered once, on the first call, before the
    // file is opened.
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered)
    QFile resource(QString::fromLatin1(kTemplateResource));
    if (!resource.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = resource.readAll();
    // The template is cut at its first NUL byte, so nothing after a NUL reaches the page.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Returns an empty string when the resource cannot be opened; the caller treats that empty
    // result as an invalid template.
    return text::fromAnsi(bytes);
}

QString htmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    // Iterates over whole code points, so a character outside the BMP gives one numeric reference
    // rather than two for its surrogates.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'"':
            out += QLatin1String("&quot;");
            break;
        case U'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Any other character is kept when it fits the ANSI code page and otherwise becomes a
            // decimal reference: code point 12354, if it does not fit, is written as "&#12354;".
            if (fitsAnsi(c))
                out += QString::fromUcs4(&c, 1);
            else
                out += QStringLiteral("&#%1;").arg(quint32(c));
        }
    }
    return out;
}

QString webBookingPageText(const QString &templateText, const QString &action, const QString &email, int firstYear)
{
    // Years are rewritten before the placeholders are filled, so a value that contains year-list
    // markup is never renumbered.
    const QString page = withYears(templateText, firstYear);
    const QString actionText = htmlEscaped(action);
    const QString emailText = htmlEscaped(email);
    // One pass over the template, so a value is never searched for placeholders itself.
    QString result;
    result.reserve(page.size() + actionText.size() + 2 * emailText.size());
    qsizetype at = 0;
    while (at < page.size()) {
        const qsizetype brace = page.indexOf(QLatin1Char('{'), at);
        if (brace < 0)
            break;
        result += QStringView(page).mid(at, brace - at);
        // Only the exact texts {ACTION} and {YOUREMAIL} are replaced; the comparison is
        // case-sensitive.
        if (QStringView(page).mid(brace).startsWith(kAction)) {
            result += actionText;
            at = brace + kAction.size();
        } else if (QStringView(page).mid(brace).startsWith(kYourEmail)) {
            result += emailText;
            at = brace + kYourEmail.size();
        } else {
            // A brace that starts no placeholder is copied as it is, and the scan continues one
            // character further.
            result += QLatin1Char('{');
            at = brace + 1;
        }
    }
    // Appends everything after the last brace, or the whole page when it has no brace.
    result += QStringView(page).mid(at);
    return result;
}

bool GenerateWebBookingPage(const QString &Action, const QString &Email)
{
    const QString templateText = webBookingTemplate();
    if (templateText.isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid HTML resource"), ui::vbOKOnly, QStringLiteral("Error"));
        return false;
    }
    // The year lists start at the current year that ui::Date gives.
    const QString page = webBookingPageText(templateText, Action, Email, ui::Date().year());

    ui::FileDialogRequest request;
    request.title = QStringLiteral("Save Web Book as...");
    request.fileName = QString();
    request.filter = QStringLiteral("HTML files (*.HTML)|*.HTML");
    request.filterIndex = 1;
    request.defaultExt = QStringLiteral("html");
    request.initDir = QString();
    request.flags = ui::cdlOFNHideReadOnly | ui::cdlOFNOverwritePrompt | ui::cdlOFNPathMustExist;
    request.save = true;
    // An empty path means that the dialog was cancelled; nothing is written and no message is
    // shown.
    const QString path = dlgExport(request);
    if (path.isEmpty())
        return false;
    // A non-empty refusal, such as a name among the files of the database in use, stops the save
    // before any file is opened.
    const QString refusal = paths::replaceRefusal(path, databaseInUse());
    if (!refusal.isEmpty()) {
        showSaveError(refusal);
        return false;
    }

    text::AnsiFileWriter file(paths::resolveForOpen(path), databaseInUse());
    // Relies on short-circuit evaluation: the writer is written only after it opened, and
    // committed only after the write; the page is followed by one CR LF.
    if (file.open() && file.write(page + QStringLiteral("\r\n")) && file.commit())
        return true;
    logError(QStringLiteral("GenerateWebBookingPage"), file.errorString());
    // The page is in place: it is told as written, with the disk's error.
    if (file.outcome() == paths::WriteOutcome::WrittenWithDiskError) {
        ui::MsgBox(file.errorString(), ui::vbExclamation, QStringLiteral("Web page"));
        return true;
    }
    // Every other outcome counts as not saved, and the user sees the writer's error.
    showSaveError(file.errorString());
    return false;
}

} // namespace quorl
