/*
 * Sets the application's name, version and icon at construction. run then works out the program
 * paths and prepares the per-user files; a failure there is reported on stderr, but the program
 * goes on. It then shows the downloader dialog modally in the folder chosen by surveyStart, and
 * returns 0 once the dialog closes.
 */
#include "survey/ui/csurveyapp.h"

#include "common/commandline.h"
#include "common/programpaths.h"
#include "survey/ui/csurveydlg.h"
#include "survey/ui/surveyicon.h"

#include <cstdio>

CSurveyApp::CSurveyApp(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Survey"));
    setOrganizationName(QStringLiteral("VEK"));
    setApplicationVersion(QLatin1String(kSurveyVersion));
    setDesktopFileName(QStringLiteral("vek-survey")); // the installed .desktop entry
    setWindowIcon(surveyIcon());
}

SurveyStart surveyStart(const ProgramPaths &paths, const QString &executableFolder,
                        const QString &startedAs) {
    // When installed, the start path points into the data folder, so Browse opens there.
    if (paths.mode == ProgramMode::Installed)
        return {paths.dataFolder, paths.dataFolder + u'/' + QLatin1String(kSurveyCommand)};
    // No argument is interpreted; the path the program was started with
    // gives Browse its first folder.
    return {executableFolder, startedAs};
}

int CSurveyApp::run() {
    const ProgramPaths paths =
        ProgramPaths::resolve(ProgramFacts::gather(applicationDirPath(), true));
    setProgramPaths(paths);
    QString error;
    if (!paths.preparePerUserFiles(&error))
        std::fprintf(stderr, "vek-survey: %s\n", qPrintable(error));
    const SurveyStart start = surveyStart(paths, applicationDirPath(), arguments().value(0));
    CSurveyDlg dialog(start.folder, start.startPath);
    dialog.exec();
    return 0;
}
