#pragma once
// The document information of an archived report and the last step of its
// PDF: what Qt's PDF writer leaves out of a PDF/A-1b file is completed with
// qpdf, so that the document information dictionary and the XMP metadata
// carry the same fields, and the file keeps its trailer ID, colour profile
// and embedded fonts.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a viewer, an archive or a search shows of a report. Empty fields are
// left out of both the information dictionary and the XMP metadata.
struct PdfDocumentInfo {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;  // the program and its version: "KALVO 3.11"
    QString language; // BCP 47 tag of the document's text: "en", "fr"
    // Creation and modification time; the current time when left invalid.
    QDateTime created;
};

// The text of a metadata field as both places carry it: control characters
// (a reference may hold any Windows-1252 character) become blanks, which XML
// 1.0 could not carry and a viewer would not show.
QString pdfMetadataText(const QString &text);

// The XMP packet of `info` for PDF/A-1b (part 1, conformance B), every text
// XML-escaped; `producer` and the dates in the form XMP wants.
QByteArray pdfArchiveXmp(const PdfDocumentInfo &info, const QString &producer,
                         const QDateTime &created);

// Rewrites a PDF/A-1b document written by QPdfWriter: the information
// dictionary is replaced by the fields of `info`, the XMP metadata by the
// same fields, the catalogue gets /Lang, and the trailer an /ID. Throws
// std::runtime_error, with qpdf's reason, when the document cannot be read or
// written.
QByteArray completeArchivePdf(const QByteArray &pdf, const PdfDocumentInfo &info);
