#pragma once
// What a headless weston shows: its screenshots (weston-screenshooter, which
// weston answers when started with --debug), and whether a window's own
// pixels are among them.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace compositorshots {

// The compositor's whole output now, or a null image with `why` said.
QImage screenshot(QString *why);

// How many colours `image` has, at most `enough` counted: a blank output
// (the desktop's background alone) has a handful.
int colourCount(const QImage &image, int enough = 64);

// Whether the richest part of `window`'s own rendering appears in `screen`,
// pixel for pixel but for a few (a blinking cursor).
bool shows(const QImage &screen, QWidget &window);

// Takes screenshots until `window` is in one (the compositor paints a new
// window with its next frame) or 10 seconds have passed; saves the last one
// as <folder>/<name>.png for looking at. Returns an empty text or what failed.
QString checkShown(QWidget &window, const QString &folder, const QString &name);

// Runs `open`, which shows a modal window and waits in its loop; checks that
// the modal window appears on the screen (as checkShown) and closes it.
// Returns an empty text or what failed.
QString checkModal(const std::function<void()> &open, const QString &folder, const QString &name);

} // namespace compositorshots
