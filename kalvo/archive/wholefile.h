#pragma once

#include <QByteArray>

class QFile;

// The rest of an open file, as QIODevice::readAll gives it; a read error is
// left in the file's error(). A file of many megabytes is read into memory
// that the kernel may back with huge pages: one page fault for each 2 MiB
// instead of one for each 4 KiB, and faults are most of the time of reading a
// large document that is already in the page cache.
QByteArray readWholeFile(QFile &file);
