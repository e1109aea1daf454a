// COM port setup on a machine with mocked adapters: the device list names
// them, follows the plug while the dialog is open, keeps a picked adapter
// by its stable name and marks a COM port whose adapter is absent; its
// device row speaks the downloader's language.

#include "mockserialports.h"
#include "survey/settings/comportmap.h"
#include "survey/ui/cportsetup.h"
#include "survey/ui/csurveydlg.h"
#include "surveyfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Stable by-id path of the mocked FTDI adapter; the test expects it to stay the same after the
// adapter comes back in socket 7 as ttyUSB1.
const QString kFtdiById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
// Expected device-field label for that adapter: product and maker, its serial, then the stable
// path in parentheses.
const QString kFtdiLabel = "FT232R USB UART — FTDI, serial A50285BI (" + kFtdiById + ")";

// Collects the item texts in order, so a whole device list can be compared in one QCOMPARE.
QStringList itemsOf(const QComboBox *field) {
    QStringList items;
    for (int i = 0; i < field->count(); ++i)
        items << field->itemText(i);
    return items;
}

} // namespace

class TestPortSetup : public QObject {
    Q_OBJECT

private slots:
#ifndef HAVE_UMOCKDEV
    // Built without umockdev, this slot is the test's only one, so the run reports a skip instead
    // of an empty pass.
    void portSetupNeedsUmockdev() {
        QSKIP("umockdev is not installed (Debian: umockdev, libumockdev-dev)");
    }
#else
    void deviceListFollowsThePlug() {
        SurveyFixture fixture;
        MockSerialPorts ports;
        const QString ftdi =
            ports.plug(MockAdapter::ftdi(), QStringLiteral("2"), QStringLiteral("ttyUSB0"));
        // Only ttyS0 is expected in the device list; ttyS1, set up with 0, is left out.
        ports.builtIn(QStringLiteral("ttyS0"), 4);
        ports.builtIn(QStringLiteral("ttyS1"), 0);
        // Maps COM 1 (index 0) to the stable path before the dialog opens, so the field starts on
        // the adapter's label.
        QVERIFY(SetComPortDevice(0, kFtdiById));

        CPortSetup setup(0);
        setup.show();
        QCOMPARE(itemsOf(setup.deviceField()), QStringList({kFtdiLabel, "/dev/ttyS0"}));
        QCOMPARE(setup.deviceField()->currentText(), kFtdiLabel);

        ports.pull(ftdi);
        // The removal reaches the open dialog asynchronously, so QTRY_COMPARE spins the event loop
        // until the list updates. The field still shows the stored path, now with the absent
        // marker.
        QTRY_COMPARE(itemsOf(setup.deviceField()), QStringList{"/dev/ttyS0"});
        QCOMPARE(setup.deviceField()->currentText(), kFtdiById + " (not plugged in)");

        // Back, into another socket and under another number.
        ports.plug(MockAdapter::ftdi(), QStringLiteral("7"), QStringLiteral("ttyUSB1"));
        QTRY_COMPARE(itemsOf(setup.deviceField()), QStringList({kFtdiLabel, "/dev/ttyS0"}));
        QCOMPARE(setup.deviceField()->currentText(), kFtdiLabel);
        // Replugging only refreshes the list; the port map still holds the stable name.
        QCOMPARE(ComPortDevice(0), kFtdiById); // the map did not change
    }

    // A picked item is stored by the name in its parentheses, not by its label, and a typed path
    // is stored verbatim.
    void pickedAdapterIsKeptByItsStableName() {
        SurveyFixture fixture;
        MockSerialPorts ports;
        ports.plug(MockAdapter::ftdi(), QStringLiteral("2"), QStringLiteral("ttyUSB0"));
        ports.plug(MockAdapter::ch340(), QStringLiteral("3"), QStringLiteral("ttyUSB1"));
        CPortSetup setup(0);
        setup.show();
        QComboBox *field = setup.deviceField();
        const QString twinLabel =
            QStringLiteral("USB Serial — 1a86 (usb:1a86:7523@pci-0000:00:14.0-usb-0:3:1.0)");
        const int ch340 = field->findText(twinLabel);
        QVERIFY(ch340 >= 0);
        field->setCurrentIndex(ch340);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a
        // user's pick.
        emit field->activated(ch340);
        QCOMPARE(ComPortDevice(0), QStringLiteral("usb:1a86:7523@pci-0000:00:14.0-usb-0:3:1.0"));
        // Leaving the field with the label shown changes nothing.
        emit field->lineEdit()->editingFinished();
        // Without this check, editingFinished could store the label text itself as the device.
        QCOMPARE(ComPortDevice(0), QStringLiteral("usb:1a86:7523@pci-0000:00:14.0-usb-0:3:1.0"));
        QCOMPARE(field->currentText(), twinLabel);

        // A path typed is kept as typed: the simulated instrument's, say.
        field->setEditText(QStringLiteral("/tmp/sonvar"));
        emit field->lineEdit()->editingFinished();
        QCOMPARE(ComPortDevice(0), QStringLiteral("/tmp/sonvar"));
    }

    void deviceRowFollowsTheLanguage_data() {
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("marker");
        QTest::newRow("English") << false << "Device :"
                                 << "The serial device this COM port reaches: pick one of the "
                                    "devices present or type a path"
                                 << "(not plugged in)";
        QTest::newRow("French") << true << "Périphérique :"
                                << "Le périphérique série que ce port COM atteint : choisissez un "
                                   "des périphériques présents ou tapez un chemin"
                                << "(non branché)";
    }

    // The port dialog is opened from the downloader, which sets the language, and it is inspected
    // while it runs modally.
    void deviceRowFollowsTheLanguage() {
        QFETCH(bool, french);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QString, marker);
        SurveyFixture fixture;
        MockSerialPorts ports; // no adapter at all
        QVERIFY(SetComPortDevice(0, kFtdiById));
        CSurveyDlg dialog(fixture.programFolder(), fixture.startPath());
        if (french)
            dialog.switchToFrench();
        bool checked = false;
        // The zero-delay timer fires inside the modal dialog's event loop. A failing check there
        // only leaves the lambda, so checked stays false and the test fails after the dialog
        // returns.
        QTimer::singleShot(0, [&] {
            auto *setup = qobject_cast<CPortSetup *>(QApplication::activeModalWidget());
            QVERIFY(setup);
            QCOMPARE(setup->deviceCaption()->text(), caption);
            QCOMPARE(setup->deviceField()->toolTip(), toolTip);
            // No adapter is plugged in, so the stored path shows with the marker of the current
            // language.
            QCOMPARE(setup->deviceField()->currentText(), kFtdiById + u' ' + marker);
            checked = true;
            // Rejecting ends the modal loop so OnPortSetup returns.
            setup->reject();
        });
        dialog.OnPortSetup();
        QVERIFY(checked);
    }
#endif
};

QTEST_MAIN(TestPortSetup)
#include "test_portsetup.moc"
