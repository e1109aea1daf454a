// The instrument part of Get data: the output file checked, the folder
// locked, the session with the instrument, then the conversion of the
// received image into the survey document.

#include "survey/ui/csurveydlg.h"

#include "survey/getdata/getdata.h"
#include "survey/getdata/getdatamessages.h"

#include <QLabel>
#include <QThread>

void CSurveyDlg::runDownload(const QString &documentPath) {
    GetDataRequest request;
    request.language = dumpLanguageFromCode(m_languageCode);
    // A path chosen with Browse during the transfer is the one written.
    request.documentPath = [this, documentPath] {
        return outputPath().isEmpty() ? documentPath : outputPath();
    };
    request.portIndex = m_portIndex;
    request.progress = [this](int position) { setProgress(position); };
    request.message = [this](const QString &text, bool error) { showMessage(text, error); };
    request.pause = [](int milliseconds) { QThread::msleep(milliseconds); };
    request.written = [this, language = request.language](int surveys, const QString &path) {
        m_status->setText(getdatamessages::written(surveys, path, language));
    };
    m_status->clear();
    const GetDataOutcome outcome = RunGetData(request);
    m_announcedLength = request.announcedLength;
    m_announcedCrc = request.announcedCrc;
    // Without SONVAR.bin or SONVAR.bak the program cannot go on: it ends,
    // once the user has read the message.
    if (outcome == GetDataOutcome::ProgramMustEnd)
        m_programExit(1);
}
