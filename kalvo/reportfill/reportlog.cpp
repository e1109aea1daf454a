/*
 * Runs one report's fill-and-print callback under a timer and logs the outcome in the report
 * category. On success it logs the written file, page count and milliseconds; on a ReportError or
 * standard exception it logs the intended PDF file, elapsed time and reason, then rethrows.
 */
#include "kalvo/reportfill/reportlog.h"

#include "kalvo/reportengine/reporterror.h"

#include <QDir>
#include <QElapsedTimer>

// QtCriticalMsg as the level keeps these info and warning lines off until logging rules enable the
// category.
Q_LOGGING_CATEGORY(lcKalvoReport, "vek.kalvo.report", QtCriticalMsg)

QString logReportWriting(const char *kind, const QString &pdfFile,
                         const std::function<WrittenReport()> &make) {
    QElapsedTimer clock;
    clock.start();
    try {
        const WrittenReport written = make();
        qCInfo(lcKalvoReport).noquote()
            << kind << "report written to" << QDir::toNativeSeparators(written.file) << "with"
            << written.pages << "pages in" << clock.elapsed() << "ms";
        return written.file;
    } catch (const ReportError &failure) {
        qCWarning(lcKalvoReport).noquote()
            << kind << "report to" << QDir::toNativeSeparators(pdfFile) << "failed after"
            << clock.elapsed() << "ms:" << QString(failure.message()).replace('\n', ' ');
        throw;
    } catch (const std::exception &failure) {
        qCWarning(lcKalvoReport).noquote()
            << kind << "report to" << QDir::toNativeSeparators(pdfFile) << "failed after"
            << clock.elapsed() << "ms:" << QString::fromUtf8(failure.what());
        throw;
    }
}
