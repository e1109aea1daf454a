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

int CSurveyApp::run() {
    // Portable, Survey lives in Data/ below KALVO's folder and works there;
    // installed, it works in the user's data folder.
    const ProgramPaths paths =
        ProgramPaths::resolve(ProgramFacts::gather(applicationDirPath(), true));
    setProgramPaths(paths);
    QString error;
    if (!paths.preparePerUserFiles(&error))
        std::fprintf(stderr, "vek-survey: %s\n", qPrintable(error));
    const bool installed = paths.mode == ProgramMode::Installed;
    const QString folder = installed ? paths.dataFolder : applicationDirPath();
    // No argument is interpreted; the path the program was started with
    // gives Browse its first folder (installed: the data folder).
    const QString startPath =
        installed ? paths.dataFolder + u'/' + QLatin1String(kSurveyCommand) : arguments().value(0);
    CSurveyDlg dialog(folder, startPath);
    dialog.exec();
    return 0;
}
