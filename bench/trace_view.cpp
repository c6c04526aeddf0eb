// Showing a log file in the trace viewer: a file at the viewer's limit, made of
// event-log entries, from the chosen name to the text in the box. Prints the time and
// the size; the viewer should show a file at its limit within about two seconds.

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "core/frmViewEventLog.h"
#include "platform/ui/Services.h"

namespace {

class ChosenFile final : public quorl::ui::FileDialogService {
public:
    explicit ChosenFile(const QString &path)
        : m_path(path)
    {
    }
    QString show(const quorl::ui::FileDialogRequest &) override { return m_path; }

private:
    QString m_path;
};

bool writeLogAtTheLimit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray entry("[08/12/2026 10:47:00]\r\n[Booking added]\r\nFrom: 08/12/2026 14:00\r\n"
                           "Customer: 'Smith'\r\nBerth(s): A1, A2\r\n\r\n");
    qint64 written = 0;
    while (written + entry.size() <= quorl::kTraceLogLimit)
        written += file.write(entry);
    return file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("events.Log"));
    if (!folder.isValid() || !writeLogAtTheLimit(log)) {
        std::fprintf(stderr, "cannot write the log\n");
        return 1;
    }
    quorl::ui::setFileDialogService(std::make_unique<ChosenFile>(log));
    const auto start = bench::Clock::now();
    quorl::frmViewEventLog viewer;
    const bool shown = viewer.load();
    const double elapsed = bench::millisecondsSince(start);
    std::printf("log of %.1f MB shown: %s\n", double(QFile(log).size()) / (1024 * 1024), shown ? "yes" : "no");
    std::printf("time: %.0f ms\n", elapsed);
    return shown ? 0 : 1;
}
