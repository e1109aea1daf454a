#pragma once
// The reports' logging category, off by default: one line per report written
// (its kind, file, pages and milliseconds) and one per failure with its
// reason. QT_LOGGING_RULES="vek.kalvo.report=true" switches it on.

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcKalvoReport)

// A report as printed: the file written and its number of pages.
struct WrittenReport {
    QString file;
    int pages = 0;
};

// Runs `make` (fill and print one report of `kind`, meant for `pdfFile`) and
// logs what it wrote or why it failed; exceptions pass through unchanged.
QString logReportWriting(const char *kind, const QString &pdfFile,
                         const std::function<WrittenReport()> &make);
