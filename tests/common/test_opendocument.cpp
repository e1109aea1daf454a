// Opening a written document through the desktop's opener, xdg-open: its
// quick failures are reported, naming it and why, so that the user can be
// told where the document is. A stand-in xdg-open on PATH plays the desktop.

#include "common/ui/platformservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestOpenDocument : public QObject {
    Q_OBJECT
private slots:
    void init() { m_path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", m_path); }

    void opensOrSaysWhy_data() {
        QTest::addColumn<QByteArray>("opener"); // the script, or empty for none
        QTest::addColumn<QString>("failure");
        QTest::newRow("shown") << QByteArray("exit 0") << QString();
        QTest::newRow("no viewer for the type")
            << QByteArray("exit 3") << "xdg-open: no program to open this kind of file was found";
        QTest::newRow("viewer failed")
            << QByteArray("exit 4") << "xdg-open: the program for this kind of file failed";
        QTest::newRow("no opener at all") << QByteArray() << "xdg-open: ";
    }
    void opensOrSaysWhy() {
        QFETCH(QByteArray, opener);
        QFETCH(QString, failure);
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + opener + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        const QString result = platform().openDocument(bin.filePath(QStringLiteral("Report.pdf")));
        if (failure.isEmpty())
            QCOMPARE(result, QString());
        else
            QVERIFY2(result.startsWith(failure), qPrintable(result));
    }

private:
    QByteArray m_path;
};

QTEST_MAIN(TestOpenDocument)
#include "test_opendocument.moc"
