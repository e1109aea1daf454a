/*
 * Checks whether a Qt window really reached a compositor's output by taking screenshots with
 * weston-screenshooter and searching them for a tile of the window's own rendering. screenshot
 * runs the tool in a private temporary folder and loads its one PNG. shows keeps the most
 * colourful 48-pixel tile of the window's grab and slides it over every screen position.
 * checkShown repeats screenshot and shows until a match or 10 seconds pass, while checkModal polls
 * for the active modal widget as open() runs its loop, then checks and closes it.
 */
#include "compositorshots.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace compositorshots {

QImage screenshot(QString *why) {
    // The screenshooter names its file by the time; a folder of its own
    // makes it the only one there.
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitStatus() != QProcess::NormalExit ||
        shooter.exitCode() != 0) {
        *why = QStringLiteral("weston-screenshooter failed: ") +
               QString::fromLocal8Bit(shooter.readAllStandardError()) + shooter.errorString();
        return {};
    }
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    if (files.size() != 1) {
        *why = QStringLiteral("weston-screenshooter wrote no picture");
        return {};
    }
    // RGB32 here and on the window grab lets tileAt compare raw scanline words directly.
    return QImage(folder.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
}

int colourCount(const QImage &image, int enough) {
    QSet<QRgb> colours;
    // Only every third pixel in each direction is sampled, and counting stops at `enough`, so a
    // 48x48 tile yields at most 16x16 = 256 colours.
    for (int y = 0; y < image.height() && colours.size() < enough; y += 3)
        for (int x = 0; x < image.width() && colours.size() < enough; x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

namespace {

constexpr int kTile = 48;

// The tile of `picture` with the most colours: a button's text or an icon,
// found once on the screen, where a plain white area would be found anywhere.
QImage richestTile(const QImage &picture) {
    QImage best;
    int bestColours = -1;
    // Tiles step by half a tile and so overlap: a 100x60 picture gives tiles at x = 0, 24, 48 with
    // y = 0 only, and a tie keeps the earlier tile.
    for (int y = 0; y + kTile <= picture.height(); y += kTile / 2)
        for (int x = 0; x + kTile <= picture.width(); x += kTile / 2) {
            const QImage tile = picture.copy(x, y, kTile, kTile);
            const int colours = colourCount(tile, 1000);
            if (colours > bestColours) {
                bestColours = colours;
                best = tile;
            }
        }
    return best;
}

bool tileAt(const QImage &screen, const QImage &tile, int left, int top) {
    // A sparse look first, then every pixel, a few of them allowed to differ.
    for (int i = 0; i < kTile; i += 7)
        if (screen.pixel(left + i, top + (i * 5) % kTile) != tile.pixel(i, (i * 5) % kTile))
            return false;
    int different = 0;
    for (int y = 0; y < kTile; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(screen.constScanLine(top + y)) + left;
        const QRgb *own = reinterpret_cast<const QRgb *>(tile.constScanLine(y));
        for (int x = 0; x < kTile; ++x)
            different += row[x] != own[x];
    }
    // Up to 48*48/30 = 76 of the 2304 pixels may differ.
    return different <= kTile * kTile / 30;
}

} // namespace

bool shows(const QImage &screen, QWidget &window) {
    const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage tile = richestTile(own);
    // A grab smaller than 48 pixels on either side yields no tile.
    if (tile.isNull() || screen.isNull())
        return false;
    for (int top = 0; top + kTile <= screen.height(); ++top)
        for (int left = 0; left + kTile <= screen.width(); ++left)
            if (tileAt(screen, tile, left, top))
                return true;
    return false;
}

QString checkShown(QWidget &window, const QString &folder, const QString &name) {
    if (!QTest::qWaitForWindowExposed(&window))
        return name + QStringLiteral(": the window was never exposed");
    QDeadlineTimer deadline(10000);
    QImage screen;
    QString why;
    bool found = false;
    while (!found && !deadline.hasExpired()) {
        QTest::qWait(50);
        screen = screenshot(&why);
        if (screen.isNull())
            return name + QStringLiteral(": ") + why;
        found = shows(screen, window);
    }
    QDir().mkpath(folder);
    screen.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // Blankness is reported ahead of a missing match, since a blank output would also fail the
    // search.
    if (colourCount(screen) < 16)
        return name + QStringLiteral(": the screenshot is blank");
    if (!found)
        return name + QStringLiteral(": the window is not in the screenshot");
    return {};
}

QString checkModal(const std::function<void()> &open, const QString &folder, const QString &name) {
    QString result = name + QStringLiteral(": no modal window appeared");
    QTimer poll;
    poll.setInterval(20);
    // This runs inside the modal's own event loop, because open() does not return until the modal
    // is closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopping first keeps the waits inside checkShown from firing this handler again.
        poll.stop();
        result = checkShown(*modal, folder, name);
        modal->close();
    });
    poll.start();
    open();
    return result;
}

} // namespace compositorshots
