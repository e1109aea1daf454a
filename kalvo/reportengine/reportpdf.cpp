// Printing a report to PDF/A-1b.

#include "common/safefile.h"
#include "kalvo/reportengine/pdfarchive.h"
#include "kalvo/reportengine/reporterror.h"
#include "kalvo/reportengine/reportproject.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <exception>

namespace {

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason) {
    throw ReportWriteError(
        QStringLiteral("The PDF file \"%1\" cannot be written: %2.").arg(fileName, reason),
        ReportProblem::Other, {fileName, reason});
}

// The pages as Qt's PDF writer prints them in PDF/A-1b mode: fonts embedded,
// sRGB output intent; the document information is completed afterwards.
QByteArray printPages(const Report &printed, const QString &target, const QString &title) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(kReportDotsPerInch);
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer))
        cannotWrite(target, QStringLiteral("the PDF writer did not start"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool first = true;
    for (const ReportPage *page : printed.pageList()) {
        if (!first && !writer.newPage())
            cannotWrite(target, QStringLiteral("a new page could not be started"));
        first = false;
        page->draw(painter);
    }
    if (!painter.end())
        cannotWrite(target, QStringLiteral("the PDF writer did not finish"));
    return bytes.buffer();
}

} // namespace

QString ReportProject::renderPdf(const QString &reportName, const QString &fileName,
                                 const PdfDocumentInfo &info) const {
    const Report &printed = report(reportName);
    const QString target = pdfOutputName(fileName);
    PdfDocumentInfo document = info;
    if (document.title.isEmpty())
        document.title = printed.name();

    // Nothing reaches the disk before the whole document is made: a failure
    // leaves no file and an earlier file of that name as it was.
    QByteArray pdf;
    try {
        pdf = completeArchivePdf(printPages(printed, target, document.title), document);
    } catch (const ReportWriteError &) {
        throw;
    } catch (const std::exception &error) {
        cannotWrite(target, QStringLiteral("the document information could not be added (%1)")
                                .arg(QString::fromLocal8Bit(error.what())));
    }
    SafeFile file(target);
    if (!file.open())
        cannotWrite(target, file.reason());
    file.write(pdf);
    // Every byte is checked here: a disk that filled up on the way leaves the
    // older file as it was.
    if (!file.commit())
        cannotWrite(target, file.reason());
    return target;
}
