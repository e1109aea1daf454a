/*
 * Completes a PDF that Qt wrote so that it carries PDF/A-1b metadata. completeArchivePdf is the
 * entry point: it computes one creation time and one producer text, then uses them for both the
 * new document information dictionary and the XMP packet from pdfArchiveXmp, so the two always
 * agree. Every text field first passes through pdfMetadataText, and xml() additionally escapes it
 * for the packet. qpdf parses the input, the catalogue gets /Lang and /Metadata, and QPDFWriter
 * writes the result back to memory with PDF 1.4 settings.
 */
#include "kalvo/reportengine/pdfarchive.h"

#include <QTimeZone>
#include <QtGlobal>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <memory>

namespace {

// Control characters become blanks first, then &, <, > and quotes are escaped, so a title such as
// "A & B" appears in the packet as "A &amp; B".
QString xml(const QString &text) {
    return pdfMetadataText(text).toHtmlEscaped();
}

// "2026-12-13T00:27:36Z"
QString xmpDate(const QDateTime &time) {
    // Whole seconds in UTC with a literal Z. creationTime has already dropped the milliseconds, so
    // this string and pdfDate describe the same instant.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// "D:20261213002736Z"
QString pdfDate(const QDateTime &time) {
    // Same instant as xmpDate but in the PDF date form: "D:", fourteen digits, then Z.
    return QStringLiteral("D:") + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) +
           QLatin1Char('Z');
}

// Used as /Producer and as pdf:Producer; it names the Qt and qpdf versions the program runs with.
QString producerText() {
    return QStringLiteral("Qt %1, qpdf %2")
        .arg(QLatin1String(qVersion()), QString::fromStdString(QPDF::QPDFVersion()));
}

// Example: a created time of 12:00:00.750 becomes 12:00:00.000 UTC. The milliseconds come from the
// unconverted time, which has the same fraction of a second.
QDateTime creationTime(const PdfDocumentInfo &info) {
    // Whole seconds: both places carry no fractions, and they must agree.
    QDateTime time = info.created.isValid() ? info.created : QDateTime::currentDateTimeUtc();
    return time.toUTC().addMSecs(-time.time().msec());
}

QPDFObjectHandle pdfText(const QString &text) {
    // newUnicodeString takes UTF-8, and QString::toStdString produces UTF-8, so non-Latin
    // characters survive.
    return QPDFObjectHandle::newUnicodeString(pdfMetadataText(text).toStdString());
}

} // namespace

// Each character in the Other_Control category, tab and line break included, is replaced in place,
// so the length stays the same: "A\tB" becomes "A B".
QString pdfMetadataText(const QString &text) {
    QString cleaned = text;
    for (QChar &c : cleaned)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return cleaned;
}

// Builds three blocks, one per namespace; each optional field appears only when non-empty.
// pdf:Producer, CreateDate and ModifyDate are always present, and CreateDate and ModifyDate carry
// the same `created` value as the information dictionary's dates.
QByteArray pdfArchiveXmp(const PdfDocumentInfo &info, const QString &producer,
                         const QDateTime &created) {
    QString dc;
    if (!info.title.isEmpty())
        dc += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                             "</rdf:Alt></dc:title>\n")
                  .arg(xml(info.title));
    if (!info.author.isEmpty())
        dc += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                  .arg(xml(info.author));
    if (!info.subject.isEmpty())
        dc += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                             "</rdf:Alt></dc:description>\n")
                  .arg(xml(info.subject));
    if (!info.language.isEmpty())
        dc += QStringLiteral("<dc:language><rdf:Bag><rdf:li>%1</rdf:li></rdf:Bag></dc:language>\n")
                  .arg(xml(info.language));
    QString pdf = QStringLiteral("<pdf:Producer>%1</pdf:Producer>\n").arg(xml(producer));
    if (!info.keywords.isEmpty())
        pdf += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(xml(info.keywords));
    QString xmp = QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>\n"
                                 "<xmp:ModifyDate>%1</xmp:ModifyDate>\n")
                      .arg(xmpDate(created));
    if (!info.creator.isEmpty())
        xmp += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xml(info.creator));

    // The multi-argument arg() fills %1 to %3 in a single pass, so a "%2" typed inside a title
    // stays literal text. The pdfaid block declares part 1, conformance B.
    const QString packet =
        QStringLiteral(
            "<?xpacket begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "%1</rdf:Description>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
            "%2</rdf:Description>\n"
            "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
            "%3</rdf:Description>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "<pdfaid:part>1</pdfaid:part>\n"
            "<pdfaid:conformance>B</pdfaid:conformance>\n"
            "</rdf:Description>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>")
            .arg(dc, pdf, xmp);
    return packet.toUtf8();
}

// qpdf exceptions are not caught here, so a document that cannot be parsed or written reaches the
// caller as qpdf's exception.
QByteArray completeArchivePdf(const QByteArray &pdf, const PdfDocumentInfo &info) {
    const QDateTime created = creationTime(info);
    const QString producer = producerText();
    QPDF document;
    // qpdf says nothing on standard error; what stops it comes as an
    // exception with its reason.
    document.setSuppressWarnings(true);
    // "report" is only the description qpdf uses in its messages.
    document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));

    // A fresh dictionary replaces whatever /Info Qt wrote, so only the fields of `info` plus
    // producer and dates remain.
    QPDFObjectHandle information = QPDFObjectHandle::newDictionary();
    // Empty values are skipped, which leaves out every empty field of `info`; producer and the two
    // dates are never empty.
    const auto put = [&information](const char *key, const QString &value) {
        if (!value.isEmpty())
            information.replaceKey(key, pdfText(value));
    };
    put("/Title", info.title);
    put("/Author", info.author);
    put("/Subject", info.subject);
    put("/Keywords", info.keywords);
    put("/Creator", info.creator);
    put("/Producer", producer);
    put("/CreationDate", pdfDate(created));
    put("/ModDate", pdfDate(created));
    document.getTrailer().replaceKey("/Info", document.makeIndirectObject(information));

    QPDFObjectHandle root = document.getRoot();
    // Without a language the catalogue keeps the /Lang it already had, if any.
    if (!info.language.isEmpty())
        root.replaceKey("/Lang", pdfText(info.language));
    // PDF/A-1 wants the metadata unfiltered, so that it can be read
    // without knowing PDF.
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(
        &document, pdfArchiveXmp(info, producer, created).toStdString());
    QPDFObjectHandle metadataDictionary = metadata.getDict();
    metadataDictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadataDictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", metadata);

    QPDFWriter writer(document);
    writer.setOutputMemory();
    // PDF 1.4 as PDF/A-1 requires: no object or cross-reference streams;
    // the page streams as Qt compressed them.
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setMinimumPDFVersion("1.4");
    writer.setLinearization(false);
    // PDF/A-1 wants an end of line before every "endstream".
    writer.setNewlineBeforeEndstream(true);
    writer.write();
    // getBuffer hands the buffer's ownership to the caller; the unique_ptr frees it once the bytes
    // are copied into the QByteArray.
    const std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                      qsizetype(buffer->getSize()));
}
