/*
 * Converts between Unicode text and Windows-1252 bytes, normalises line ends, reads and appends
 * files in that encoding, and formats dates, times and numbers in fixed forms. toAnsi and fromAnsi
 * share kHighTable, so bytes 0x80-0x9F map both ways through the same entries and every other byte
 * is its own code point. formatNumber splits a pattern into a literal prefix, digit places and a
 * suffix, then rounds and pads the value's 15-digit decimal form as a string of digits rather than
 * as a double.
 */
#include "platform/text/Text.h"

#include <array>
#include <cmath>

#include <QFile>
#include <QRegularExpression>

namespace quorl::text {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes the code page
// leaves undefined stand for the C1 control of the same number, as Windows maps them.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Latin-1 code points below 0x80 and from 0xA0 to 0xFF are already their own byte. The table is
// searched only for the rest, and any code point found in neither becomes '?'.
char ansiByte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == codePoint)
            return char(0x80 + i);
    }
    return '?';
}

// Every double quote is dropped, and a backslash takes the next character as it stands, so "\"£\""
// and "\\£" both give "£". A backslash at the very end is kept.
QString literalText(const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size())
            out += pattern.at(++i);
        else
            out += c;
    }
    return out;
}

bool isNumberPlace(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Adds one in the last place of a string of decimal digits; true when it overflows.
bool incrementDigits(QString &digits)
{
    // The walk runs from the right and turns each 9 to 0 until a digit can take the carry. "199"
    // gives "200" and false; "99" gives "00" and true, and so does an empty string.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return false;
        }
    }
    return true;
}

} // namespace

// toUcs4 joins surrogate pairs first, so a character beyond U+FFFF becomes one '?', not two.
QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4())
        out += ansiByte(codePoint);
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += (u >= 0x80 && u <= 0x9F) ? QChar(kHighTable[u - 0x80]) : QChar(char16_t(u));
    }
    return out;
}

QString oneLine(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Other_Control covers tab and the C0 and C1 controls; the two separators fall in other
        // categories and need their own tests.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return out;
}

QString crlf(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // When an LF follows a CR, that LF is skipped so the pair is not doubled: "a\r\n\nb" gives
        // "a\r\n\r\nb".
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

bool appendAnsiFile(const QString &localPath, const QString &text)
{
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = toAnsi(text);
    // A short write or a failed flush counts as failure, and error() is read after close so that a
    // failure at closing counts too.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QString readAnsiFile(const QString &localPath, bool *ok)
{
    QFile file(localPath);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (ok)
        *ok = opened && file.error() == QFileDevice::NoError;
    return fromAnsi(bytes);
}

QStringList readAnsiLines(const QString &localPath)
{
    QString text = readAnsiFile(localPath);
    // A file holding only a line end gives one empty line, because "\n" chops to "" and splitting
    // that yields [""]. A lone CR stays inside its line.
    if (text.isEmpty())
        return {};
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString formatShortDate(const QDate &date)
{
    return date.isValid() ? date.toString(QLatin1String(kShortDateFormat)) : QString();
}

QString formatLongTime(const QTime &time)
{
    return time.isValid() ? time.toString(QLatin1String(kLongTimeFormat)) : QString();
}

QString formatGeneralDate(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // The zero-day test comes first, so 30/12/1899 at midnight shows "00:00:00" rather than the
    // date.
    if (value.date() == QDate(1899, 12, 30))
        return formatLongTime(value.time());
    if (value.time() == QTime(0, 0))
        return formatShortDate(value.date());
    return formatShortDate(value.date()) + QLatin1Char(' ') + formatLongTime(value.time());
}

QString currencySymbol()
{
    return QStringLiteral("£");
}

QString formatNumber(double value, const QString &vbPattern)
{
    if (!std::isfinite(value))
        return QString::number(value);

    // For example, "£#,##0.00" gives prefix "£", places "#,##0.00" and no suffix, which means
    // minInt 1, grouping on, and minDec and maxDec both 2.
    qsizetype start = 0;
    while (start < vbPattern.size() && !isNumberPlace(vbPattern.at(start)))
        ++start;
    qsizetype end = start;
    while (end < vbPattern.size() && isNumberPlace(vbPattern.at(end)))
        ++end;
    const QString prefix = literalText(vbPattern.left(start));
    const QString suffix = literalText(vbPattern.mid(end));
    const QString places = vbPattern.mid(start, end - start);
    const qsizetype point = places.indexOf(QLatin1Char('.'));
    const QString intPlaces = point < 0 ? places : places.left(point);
    const QString decPlaces = point < 0 ? QString() : places.mid(point + 1);
    const qsizetype minInt = intPlaces.count(QLatin1Char('0'));
    const bool grouping = intPlaces.contains(QLatin1Char(','));
    const qsizetype minDec = decPlaces.count(QLatin1Char('0'));
    const qsizetype maxDec = minDec + decPlaces.count(QLatin1Char('#'));

    // The 15 significant digits the value is known to, as "d.dddddddddddddde+XX".
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = scientific.indexOf(QLatin1Char('e'));
    // 2.675 prints as "2.67500000000000e+00", so the mantissa is "267500000000000" and the
    // exponent is 0.
    const QString mantissa = scientific.left(1) + scientific.mid(2, ePos - 2);
    const int exponent = scientific.mid(ePos + 1).toInt();

    QString intDigits;
    QString fracDigits;
    if (exponent >= 0) {
        const qsizetype intCount = exponent + 1;
        intDigits = mantissa.left(intCount);
        if (intCount > mantissa.size())
            intDigits += QString(intCount - mantissa.size(), QLatin1Char('0'));
        fracDigits = mantissa.mid(intCount);
    } else {
        // A negative exponent leaves no integer digits: 0.05 has exponent -2 and gives fraction
        // digits "0500…".
        fracDigits = QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    }

    if (fracDigits.size() > maxDec) {
        // For 2.675 with two places, the third digit is '5', so "2"+"67" becomes "268". A carry
        // out of every digit prepends a 1: 9.96 with one place gives "99", which becomes "00" and
        // then "100", read back as "10" and "0".
        const bool roundUp = fracDigits.at(maxDec) >= QLatin1Char('5');
        fracDigits.truncate(maxDec);
        if (roundUp) {
            QString all = intDigits + fracDigits;
            if (incrementDigits(all))
                all.prepend(QLatin1Char('1'));
            intDigits = all.left(all.size() - fracDigits.size());
            fracDigits = all.right(fracDigits.size());
        }
    }
    while (fracDigits.size() < maxDec)
        fracDigits += QLatin1Char('0');
    // 1.5 with "0.0#" pads to "50", then drops the zero down to minDec: "5".
    while (fracDigits.size() > minDec && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);

    qsizetype firstSignificant = 0;
    while (firstSignificant < intDigits.size() && intDigits.at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    intDigits = intDigits.mid(firstSignificant);
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));

    // The sign test uses the rounded digits, so -0.001 with "0.00" shows "0.00" and no minus.
    const bool isZero = !(intDigits + fracDigits).contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (grouping) {
        // "1234567" becomes "1,234,567"; no comma ever goes at the front.
        for (qsizetype pos = intDigits.size() - 3; pos > 0; pos -= 3)
            intDigits.insert(pos, QLatin1Char(','));
    }

    QString result;
    if (value < 0 && !isZero)
        result += QLatin1Char('-');
    result += prefix + intDigits;
    if (point >= 0)
        result += QLatin1Char('.') + fracDigits;
    return result + suffix;
}

} // namespace quorl::text
