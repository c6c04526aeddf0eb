/*
 * Tests the registry emulation that GetRegistryValue and SetRegistryValue keep in an INI file,
 * found through registry::filePath() and moved with the QUORL_REGISTRY variable. Values are text,
 * filed by root, key path and value name. The program's own writes carry a "REG_SZ:" tag, and any
 * other tag reads back as the caller's default, as do a missing file, key or name. Each call reads
 * the file as it stands, so hand edits and a changed path show at once, and each write rewrites
 * the whole file. Failed writes and unreadable files must neither raise errors nor lose stored
 * values.
 */
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "support/QuorlTest.h"
#include "support/TestFiles.h"

namespace quorl {
namespace {

// The key the program's settings live under; tests also reach it with other letter case and use it
// as the stem of a subkey.
const QString kKey = QStringLiteral("Software\\Quorl Software\\Quorl Duzuruz");

class RegistryTest : public QuorlTest {};

// The default is given at each level of absence: a key with no values, a name the key lacks, a
// subkey never written, and the same path under another root.
TEST_F(RegistryTest, MissingFileKeyOrValueGivesTheDefault)
{
    // Nothing has been written in this test yet, so the key holds no values at all.
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "c:\\Quorlc\\data\\DB.mdb"),
              "c:\\Quorlc\\data\\DB.mdb");
    // One write makes the key exist, so the next read tests a missing name inside a present key.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "3");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CheckInTime", "09:00"), "09:00");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey + "\\Other", "Next Tip", "0"), "0");
    EXPECT_EQ(GetRegistryValue(HKEY_USERS, kKey, "Next Tip", "0"), "0") << "roots are separate";
}

// A stored empty string is a present value, so the default "-1" must not replace it.
TEST_F(RegistryTest, EmptyTextReadsAsEmptyNotAsTheDefault)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "PostCode", "");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "PostCode", "-1"), "");
}

// Each parameter is a raw type tag written straight into the file, bypassing the "REG_SZ" tag that
// SetRegistryValue adds.
class RegistryTypedValue : public RegistryTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RegistryTypedValue, NonTextValueGivesTheDefault)
{
    // The stored data is a usable path, so a reader that ignored the tag would return it instead
    // of the default.
    registry::setRawValueForTesting(HKEY_LOCAL_MACHINE, kKey, "traces", GetParam(), "c:\\Elsewhere\\");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "traces", "c:\\Quorlc\\traces\\"), "c:\\Quorlc\\traces\\");
}

INSTANTIATE_TEST_SUITE_P(Types, RegistryTypedValue,
                         ::testing::Values("REG_EXPAND_SZ", "REG_DWORD", "REG_BINARY", "REG_MULTI_SZ"));

class RegistryText : public RegistryTest, public ::testing::WithParamInterface<QString> {};

TEST_P(RegistryText, TextReadsBackUnchanged)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CurrencySymbol", GetParam());
    // The second write rewrites the file, so the check proves the first value survives the
    // program's own rewrite.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "7"); // a later write keeps the first
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CurrencySymbol", "0"), GetParam());
}

// The texts hold characters INI files treat specially (commas, semicolons, hash, brackets, equals,
// quotes, percent escapes), outer blanks, CR LF, non-ASCII signs, a control character, and a value
// that looks like a type tag.
INSTANTIATE_TEST_SUITE_P(Texts, RegistryText,
                         ::testing::Values(QString("09:00"), QString("REG_DWORD:1"), QString("c:\\Quorlc\\data\\DB.mdb"),
                                           QString("a, b; c # d"), QString("  padded  "), QString("say \"hi\""),
                                           QString("two\r\nlines"), QString("£ and €"), QString("[x]=y"),
                                           QString("%20 %U0041"), QString(QChar(1)) + "abc\tf"));

TEST_F(RegistryTest, StringEndsAtItsFirstNul)
{
    // Only "abc" comes back: whatever follows the embedded NUL is dropped.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", QString("abc") + QChar(0) + "def");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "x"), "abc");
}

TEST_F(RegistryTest, KeyPathAndValueNameIgnoreLetterCase)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CheckInTime", "08:30");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\quorl software\\QUORL DUZURUZ", "checkintime", ""), "08:30");

    // A write in other letter case replaces the stored value instead of adding a second entry.
    SetRegistryValue(HKEY_LOCAL_MACHINE, "software\\QUORL SOFTWARE\\quorl duzuruz", "CHECKINTIME", "10:00");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CheckInTime", ""), "10:00");
    const QString file = text::readAnsiFile(registry::filePath());
    // Counting in the raw text shows that no second section or entry was added under the other
    // spelling; the file is printed on failure.
    EXPECT_EQ(file.count("[HKEY_LOCAL_MACHINE"), 1) << file.toStdString();
    EXPECT_EQ(file.count("=\"REG_SZ:"), 1) << file.toStdString();
}

TEST_F(RegistryTest, WritingCreatesTheKeyPathAndTheFileFolder)
{
    // Two folders of this path do not exist yet; the write must create them and the file, as well
    // as the key path under HKEY_USERS.
    setVariable("QUORL_REGISTRY", worldDir() + "/new/folder/registry.ini");
    SetRegistryValue(HKEY_USERS, ".DEFAULT\\Control Panel\\International", "sCurrency", "£");
    EXPECT_EQ(GetRegistryValue(HKEY_USERS, ".DEFAULT\\Control Panel\\International", "sCurrency", "0"), "£");
    EXPECT_TRUE(QFile::exists(worldDir() + "/new/folder/registry.ini"));
}

TEST_F(RegistryTest, EachCallReadsTheFileAsItIsNow)
{
    // This first write makes the file exist before it is replaced below.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "c:\\one.mdb");
    // Another process (or a person) rewrites the file; values typed by hand have no type tag.
    ASSERT_TRUE(writeAnsiText(registry::filePath(),
                              "; edited\n[HKEY_LOCAL_MACHINE\\Software\\Quorl Software\\Quorl Duzuruz]\n"
                              "data = c:\\two.mdb\n"));
    // The read sees the replaced file, so nothing is kept between calls, and an untyped value with
    // blanks around "=" reads as text.
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", ""), "c:\\two.mdb");

    // The new path has no file, so the read gives the default even though the old file still holds
    // "data".
    setVariable("QUORL_REGISTRY", worldDir() + "/other.ini");
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "none"), "none");
}

// One hand-typed line: name labels the case, line is the text after "data", read is what
// GetRegistryValue must return.
struct HandWrittenCase {
    const char *name;
    const char *line; // as typed into the file, after "data"
    const char *read;
};

// Lets gtest label a failing case by its name instead of dumping the raw bytes.
void PrintTo(const HandWrittenCase &c, std::ostream *out)
{
    *out << c.name;
}

class RegistryHandWritten : public RegistryTest, public ::testing::WithParamInterface<HandWrittenCase> {};

TEST_P(RegistryHandWritten, ValueReadsAsItWasMeant)
{
    // A file with CR LF line ends holding only the one section and the case's line.
    ASSERT_TRUE(writeAnsiText(registry::filePath(),
                              QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Quorl Software\\Quorl Duzuruz]\r\n"
                                             "data%1\r\n")
                                  .arg(QString::fromLatin1(GetParam().line))));
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "default"), QString::fromLatin1(GetParam().read));
    // This write rewrites the file in the program's own format; the read that follows must still
    // give the same meaning.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "1"); // the file is written anew
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "data", "default"), QString::fromLatin1(GetParam().read));
}

// Untyped values keep each backslash, quoted or not, and one before the closing quote does not
// escape it. Typed "REG_SZ:" values take "\\" and "\t" as escapes but keep an unknown one such as
// "\Q" as written. Any other tag gives the default.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryHandWritten,
    ::testing::Values(
        HandWrittenCase{"QuotedWindowsPath", R"(="C:\Quorlc\data\DB.mdb")", R"(C:\Quorlc\data\DB.mdb)"},
        HandWrittenCase{"QuotedFolderEndingInBackslash", R"( = "C:\Quorlc\traces\" )", R"(C:\Quorlc\traces\)"},
        HandWrittenCase{"QuotedNetworkPath", R"(="\\office-pc\quorlc\DB.mdb")", R"(\\office-pc\quorlc\DB.mdb)"},
        HandWrittenCase{"UnquotedWindowsPath", R"(=C:\Quorlc\data\DB.mdb)", R"(C:\Quorlc\data\DB.mdb)"},
        HandWrittenCase{"QuotedEmpty", R"(="")", ""},
        // Typed values are this program's own writing, where a backslash escapes...
        HandWrittenCase{"TypedWithEscapes", R"(="REG_SZ:C:\\Quorlc\\x.mdb\tend")", "C:\\Quorlc\\x.mdb\tend"},
        // ...but one that starts no escape is still data.
        HandWrittenCase{"TypedWithUnknownEscapes", R"(="REG_SZ:C:\Quorlc\data\DB.mdb")", R"(C:\Quorlc\data\DB.mdb)"},
        HandWrittenCase{"OtherTypeGivesTheDefault", R"(="REG_DWORD:1")", "default"}));

TEST_F(RegistryTest, FileIsReadableByQSettingsAndLeavesNoScratchFiles)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Show No. of Adults and Kids", "0");
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "traces", "C:\\Quorlc\\Traces\\");
    SetRegistryValue(HKEY_USERS, ".DEFAULT\\Control Panel\\International", "sCurrency", "a, b");

    // QSettings must parse the file: key paths become slash-separated groups, values keep their
    // "REG_SZ:" tag, and "a, b" comes back as one string, not a list.
    QSettings settings(registry::filePath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("HKEY_LOCAL_MACHINE/Software/Quorl Software/Quorl Duzuruz/Show No. of Adults and Kids"),
              QVariant("REG_SZ:0"));
    EXPECT_EQ(settings.value("HKEY_LOCAL_MACHINE/Software/Quorl Software/Quorl Duzuruz/traces"),
              QVariant("REG_SZ:C:\\Quorlc\\Traces\\"));
    EXPECT_EQ(settings.value("HKEY_USERS/.DEFAULT/Control Panel/International/sCurrency"), QVariant("REG_SZ:a, b"));

    // Lists every file in the registry folder whose name starts with "registry", hidden ones
    // included, so any temporary file left by a write would show.
    const QStringList left =
        QDir(QFileInfo(registry::filePath()).absolutePath()).entryList({"registry*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"registry.ini"});
}

TEST_F(RegistryTest, WriteThatCannotBeMadeIsLostQuietly)
{
    // An earlier value stays in the old file.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "4");
    // A file where the registry's folder would have to be.
    ASSERT_TRUE(writeAnsiText(worldDir() + "/blocked", "x"));
    setVariable("QUORL_REGISTRY", worldDir() + "/blocked/registry.ini");
    // This write fails with no error or message.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "5");
    // The read goes to the new path and gives the default, not the "4" held in the old file.
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "0"), "0");
}

TEST_F(RegistryTest, SettingsThatCannotBeReadAreNotWipedByAWrite)
{
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CheckInTime", "08:30");
    const QString path = registry::filePath();
    // Leaves write permission only, so reads fail while writes could still succeed.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    // If the file still opens, read permission is restored and the test is skipped, because this
    // user cannot produce an unreadable file.
    if (probe.open(QIODevice::ReadOnly)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GTEST_SKIP() << "this user reads files whatever their permissions";
    }
    // A write while the file cannot be read must not rebuild it from an empty read, which would
    // drop CheckInTime.
    SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Next Tip", "5");
    // Read permission comes back before the check, so the read sees whatever the write left.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "CheckInTime", "09:00"), "08:30");
}

} // namespace
} // namespace quorl
