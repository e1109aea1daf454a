/*
 * QtPlatform carries out PlatformService with real Qt dialogs and processes; platform() hands out
 * one instance made on its first call, and setPlatform swaps it for a test's service. Opening a
 * file goes through a QFileDialog subclass that also accepts a name in another letter case.
 * startProgram checks the program file itself before starting it detached, so its failure text
 * names the cause. openDocument runs xdg-open, waits briefly for its answer, and leaves it running
 * when it has not finished by then.
 */
#include "common/ui/platformservice.h"

#include "common/ui/filenamecase.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The open dialog as on Windows: a name typed without extension gets the
// default one, and a name matches its file in any letter case.
class OpenFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles(); // with the default extension
        // Only a single chosen name that is not an existing file gets searched for in another
        // letter case; the found file then takes its place in the selection.
        if (chosen.size() == 1 && !QFileInfo(chosen.front()).isFile()) {
            const QString existing = existingFileIgnoringCase(chosen.front());
            if (!existing.isEmpty())
                selectFile(existing);
        }
        QFileDialog::accept();
    }
};

class QtPlatform : public PlatformService {
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
        QMessageBox box(icon, caption, text, buttons, parent);
        // With NoButton the box keeps Qt's own choice of default button.
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(box.exec());
    }

    QString openFileName(QWidget *parent, const FileDialogRequest &request) override {
        OpenFileDialog dialog(parent, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        // value(0) gives an empty text when nothing is selected.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override {
        QFileDialog dialog(parent, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The option is the opposite of the request's flag.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString startProgram(const QString &program, const QStringList &arguments,
                         const QString &workingFolder) override {
        // QProcess only says "failed to start"; name the reason as the system does.
        const QFileInfo info(program);
        // Example: a missing program gives "No such file or directory: " followed by its path.
        if (!info.exists())
            return QString::fromLocal8Bit(std::strerror(ENOENT)) + QStringLiteral(": ") + program;
        if (!info.isExecutable())
            return QString::fromLocal8Bit(std::strerror(EACCES)) + QStringLiteral(": ") + program;
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        // Started detached, the program keeps running after this QProcess is destroyed.
        if (!process.startDetached())
            return process.errorString();
        return {};
    }

    QString openDocument(const QString &path) override {
        // findExecutable searches PATH and gives an empty text when the command is not there.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            // Without the desktop's opener Qt may still know another one.
            if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                return {};
            return QStringLiteral("xdg-open: ") + QString::fromLocal8Bit(std::strerror(ENOENT));
        }
        // xdg-open hands the file to the desktop's viewer for its type and
        // fails at once when there is none; started detached, that failure
        // would go unseen. A viewer that it runs itself keeps it waiting,
        // which means the document is shown: it is then left to run.
        auto process = std::make_unique<QProcess>();
        process->setProgram(opener);
        process->setArguments({path});
        // xdg-open's output goes to this program's own output, and its input is the null device,
        // so it never waits on a terminal.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted(kOpenerStartMs))
            return QStringLiteral("xdg-open: ") + process->errorString();
        // An answer within 1.5 s decides: exit code 0 means the viewer took the file, anything
        // else is put into words.
        if (process->waitForFinished(kOpenerAnswerMs)) {
            if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
                return {};
            return QStringLiteral("xdg-open: ") + openerFailure(*process);
        }
        // Still running after the wait: ownership passes from the unique_ptr to the application
        // object, and the process deletes itself once it finishes.
        QProcess *running = process.release();
        running->setParent(QCoreApplication::instance());
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return {};
    }

private:
    static constexpr int kOpenerStartMs = 5000;
    static constexpr int kOpenerAnswerMs = 1500;

    // xdg-open's exit codes, as its manual gives them.
    static QString openerFailure(const QProcess &process) {
        // A crashed opener has no exit code to go by, so Qt's own text is used.
        if (process.exitStatus() != QProcess::NormalExit)
            return process.errorString();
        switch (process.exitCode()) {
        case 2:
            return QStringLiteral("the file does not exist");
        case 3:
            return QStringLiteral("no program to open this kind of file was found");
        case 4:
            return QStringLiteral("the program for this kind of file failed");
        default:
            return QStringLiteral("exit code %1").arg(process.exitCode());
        }
    }
};

std::unique_ptr<PlatformService> &current() {
    // Made on the first call of platform() or setPlatform().
    static std::unique_ptr<PlatformService> service = std::make_unique<QtPlatform>();
    return service;
}

} // namespace

PlatformService &platform() {
    return *current();
}

std::unique_ptr<PlatformService> setPlatform(std::unique_ptr<PlatformService> service) {
    // The caller gets the previous service and can install it again later.
    std::swap(current(), service);
    return service;
}
