/*
 * Takes a file name from the installed dialog service and trims it, and turns the Windows-style
 * "desc|patterns" filter strings into Qt name filters. caselessPatterns reads the patterns back
 * out of one of those filters and makes each letter match either case. A name that is only blanks
 * triggers the message box and returns "", the same as a Cancel.
 */
#include "platform/ui/FileDialog.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/ui/MsgBox.h"
#include "platform/ui/Services.h"

namespace quorl::ui {

QString showFileDialog(const FileDialogRequest &request)
{
    const QString chosen = fileDialogService().show(request);
    // The dialog answers with the folder in front of the typed name: the name's own
    // blanks are dropped as well as the answer's.
    QString name = chosen.trimmed();
    // Only the part after the last '/' or '\' is trimmed again. With no separator, both searches
    // give -1 and folderEnd is 0, so the whole name is trimmed.
    const qsizetype folderEnd = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1;
    name = name.left(folderEnd) + name.mid(folderEnd).trimmed();
    // A folder's path with nothing after its last separator: the typed name was blanks.
    if (!chosen.isEmpty() && (name.isEmpty() || name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))) {
        MsgBox(emptyFileNameMessage(), vbExclamation, request.title);
        return QString();
    }
    return name;
}

QString emptyFileNameMessage()
{
    return QStringLiteral("Please enter a file name.");
}

QStringList qtNameFilters(const QString &vbFilter)
{
    static const QRegularExpression trailingGroup(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    QStringList filters;
    // The parts are taken in pairs, and a lone last part, such as the empty one after a trailing
    // "|", is ignored. A pair with no patterns gets "*".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList vbPatterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!p.trimmed().isEmpty())
                vbPatterns += p.trimmed();
        }
        if (description.isEmpty() && vbPatterns.isEmpty())
            continue;
        if (vbPatterns.isEmpty())
            vbPatterns += QStringLiteral("*");
        QStringList qtPatterns;
        for (const QString &p : std::as_const(vbPatterns))
            qtPatterns += p == QLatin1String("*.*") ? QStringLiteral("*") : p;
        const QString vbList = vbPatterns.join(QLatin1Char(' '));
        const QString qtList = qtPatterns.join(QLatin1Char(' '));

        // The description usually shows its patterns already: keep its text, and
        // only put Qt's patterns in where they differ from the shown ones.
        const QRegularExpressionMatch shown = trailingGroup.match(description);
        if (shown.hasMatch()) {
            const QString shownList =
                shown.captured(1).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
            // Here "All (*.*)|*.*" becomes "All (*)". A group that differs from the patterns is
            // kept, and the real list is added after it: "Text (*.doc)|*.txt" gives "Text (*.doc)
            // (*.txt)".
            if (shownList.compare(vbList, Qt::CaseInsensitive) == 0) {
                if (vbList == qtList)
                    filters += description;
                else
                    filters += description.left(shown.capturedStart()) + QLatin1Char('(') + qtList + QLatin1Char(')');
                continue;
            }
        }
        // "|*.spa;*.txt" has no description, so its label is the list itself: "*.spa *.txt (*.spa
        // *.txt)".
        const QString label = description.isEmpty() ? qtList : description;
        filters += label + QStringLiteral(" (") + qtList + QLatin1Char(')');
    }
    return filters;
}

QStringList caselessPatterns(const QString &qtNameFilter)
{
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = group.match(qtNameFilter);
    // A filter with no trailing group is read as a bare list of patterns.
    const QString list = match.hasMatch() ? match.captured(1) : qtNameFilter;
    QStringList patterns;
    for (const QString &pattern : list.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        QString caseless;
        bool inSet = false;
        for (const QChar c : pattern) {
            if (c == QLatin1Char('['))
                inSet = true;
            else if (c == QLatin1Char(']'))
                inSet = false;
            // Letters inside an existing [...] set are kept as they are, and so are letters that
            // have no case.
            if (!inSet && c.isLetter() && c.toLower() != c.toUpper())
                caseless += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                caseless += c;
        }
        patterns += caseless;
    }
    return patterns;
}

} // namespace quorl::ui
