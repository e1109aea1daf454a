#pragma once
// The Survey program: runs the downloader dialog, then ends.

#include <QApplication>

struct ProgramPaths;

// Where the dialog works (its current folder: SONVAR.bin, SONVAR.bak) and the
// path whose folder Browse opens first. Portable, Survey lives in Data/ below
// KALVO's folder and works there, Browse starting from the path the program
// was started with; installed, both are the user's data folder.
struct SurveyStart {
    QString folder;
    QString startPath;
};
SurveyStart surveyStart(const ProgramPaths &paths, const QString &executableFolder,
                        const QString &startedAs);

class CSurveyApp : public QApplication {
    Q_OBJECT
public:
    CSurveyApp(int &argc, char **argv);
    // Shows the dialog modally; its end is the program's end.
    int run();
};
