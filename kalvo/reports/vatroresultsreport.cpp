// The tank test form's report generators: the window side of both reports
// (the questions and messages, the operators stored, the PDF opened), around
// the report filling of kalvo/reportfill.

#include "common/programpaths.h"
#include "common/ui/platformservice.h"
#include "kalvo/reportfill/reportfill.h"
#include "kalvo/reports/ownergui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/languages.h"
#include "kalvo/services/windowtranslator.h"
#include "kalvo/settings/dataowner.h"
#include "kalvo/settings/preferences.h"
#include "kalvo/store/tmd.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

enum class WhichReport { Detailed, Simple };

// The survey of the flow, and its measuring set.
void selectSurvey(ReportRequest &request, const Survey *survey) {
    request.survey = survey;
    if (!request.survey || !MD)
        return;
    const int id = request.survey->hardwareId();
    if (id >= 1 && size_t(id) <= MD->hardwareList().size())
        request.hardware = &MD->hardwareById(id);
}

// The text entry that says `problem` in the user's language; 0 when there is
// none.
int problemText(ReportProblem problem) {
    switch (problem) {
    case ReportProblem::ProjectMissing:
        return 412;
    case ReportProblem::ProjectUnreadable:
        return 413;
    case ReportProblem::ProjectInvalid:
        return 414;
    case ReportProblem::ProjectPartMissing:
        return 415;
    case ReportProblem::ComponentMissing:
        return 416;
    case ReportProblem::PictureUnreadable:
        return 417;
    case ReportProblem::NoSurvey:
        return 418;
    case ReportProblem::TextMissing:
        return 419;
    case ReportProblem::SurveyTimeInvalid:
        return 420;
    case ReportProblem::Other:
        break;
    }
    return 0;
}

// A report that could not be made, said in the interface language, with
// the names and the system's reason it carries.
void showReportError(TForm4 &form, const ReportError &error) {
    const int id = problemText(error.problem());
    QString text = id ? form.texts().ids(id) : error.message();
    // All at once, so that a "%1" inside a file name is left alone.
    const QStringList &arguments = error.arguments();
    if (id && arguments.size() == 1)
        text = text.arg(arguments[0]);
    else if (id && arguments.size() >= 2)
        text = text.arg(arguments[0], arguments[1]);
    platform().message(&form, QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
}

// The language of a report's text, as a PDF names it (BCP 47): the
// interface language, or the system's for "System".
QString documentLanguage(int language) {
    switch (language) {
    case LanguageEnglish:
        return QStringLiteral("en");
    case LanguageFrench:
        return QStringLiteral("fr");
    case LanguageSpanish:
        return QStringLiteral("es");
    case LanguageItalian:
        return QStringLiteral("it");
    case LanguageGerman:
        return QStringLiteral("de");
    case LanguageDutch:
        return QStringLiteral("nl");
    case LanguageDanish:
        return QStringLiteral("da");
    default:
        break;
    }
    const QLocale::Language system = QLocale::system().language();
    if (system == QLocale::C || system == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(system);
}

// True when the user agrees to replace an existing file (or there is none).
bool mayWrite(TForm4 &form, const QString &pdfFile) {
    // The name the report is written to: ".pdf" is added to a bare name, and
    // it is that file which would be replaced.
    const QString target = pdfOutputName(pdfFile);
    if (!QFileInfo::exists(target))
        return true;
    const WindowTranslator &texts = form.texts();
    return platform().message(
               &form, QMessageBox::Question, texts.ids(47), texts.ids(45) + target + texts.ids(46),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void generate(TForm4 &form, WhichReport kind, const QString &pdfFile, const QString &logoFile,
              const QString &signatureFile) {
    const WindowTranslator &texts = form.texts();
    ReportRequest request;
    selectSurvey(request, form.survey());
    try {
        checkRequest(request);
    } catch (const ReportError &error) {
        showReportError(form, error);
        return;
    }
    if (!mayWrite(form, pdfFile))
        return;

    enterProgramFolder();
    saveOperators(form, preferencesPath());

    request.pdfFile = pdfFile;
    request.logoFile = logoFile;
    request.signatureFile = signatureFile;
    request.french = texts.language() == LanguageFrench;
    request.language = documentLanguage(texts.language());
    request.reportDate = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const ProgramPaths &paths = programPaths();
    request.projectFile = paths.reportProject;
    request.letterhead = Form2 ? Form2->owner() : DataOwner();
    request.establishedCity = form.supplier() ? form.supplier()->city : QString();

    QString written;
    try {
        written = kind == WhichReport::Detailed
                      ? createDetailedReport(request, form.formValues(), form.reportTexts())
                      : createSimpleReport(request, form.formValues(), form.reportTexts());
    } catch (const ReportWriteError &error) {
        // The form's text, then which file and why.
        QString text = texts.ids(56);
        if (error.arguments().size() == 2)
            text += QStringLiteral("\n\n%1\n%2")
                        .arg(QDir::toNativeSeparators(error.arguments()[0]), error.arguments()[1]);
        platform().message(&form, QMessageBox::Critical, texts.ids(57), text, QMessageBox::Ok);
        return;
    } catch (const ReportError &error) {
        showReportError(form, error);
        return;
    }
    emit form.reportWritten(request.survey, written, kind == WhichReport::Detailed,
                            form.formValues());
    // The report is there even when it cannot be shown: say where it is.
    const QString failure = platform().openDocument(written);
    if (!failure.isEmpty())
        platform().message(&form, QMessageBox::Information, texts.ids(422),
                           texts.ids(421).arg(QDir::toNativeSeparators(written), failure),
                           QMessageBox::Ok);
    form.closeForm();
}

} // namespace

void TForm4::createDetailedReport(const QString &pdfFile, const QString &logoFile,
                                  const QString &signatureFile) {
    generate(*this, WhichReport::Detailed, pdfFile, logoFile, signatureFile);
}

void TForm4::createSimpleReport(const QString &pdfFile, const QString &logoFile,
                                const QString &signatureFile) {
    generate(*this, WhichReport::Simple, pdfFile, logoFile, signatureFile);
}
