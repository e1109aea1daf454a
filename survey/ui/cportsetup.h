#pragma once
// The COM port dialog: one of "COM 1" ... "COM 16", stored in the registry
// value "ComPort" at every change of the selection, and, on Linux, the device
// that the selected COM reaches: one of the serial ports present, named by
// the adapter's own words and kept by its stable name, or a typed path. The
// list follows the adapters as they are plugged in and pulled out.

#include "survey/settings/serialdevices.h"
#include "survey/ui/surveytexts.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class SerialPortWatch;

// CPortSetup: the COM port setup dialog
class CPortSetup : public QDialog {
    Q_OBJECT
public:
    // `portIndex` is the caller's current port; the stored value replaces it
    // when the dialog opens. `languageCode` is the downloader dialog's ("FR"
    // for French).
    explicit CPortSetup(int portIndex, QWidget *parent = nullptr,
                        const QString &languageCode = QString());
    ~CPortSetup() override;

    // The selected port index (0 is COM1); valid after the dialog closed
    // with OK. A stored index outside the list is kept as it is.
    int portIndex() const { return m_portIndex; }

    QComboBox *portList() const { return m_portList; }
    QComboBox *deviceField() const { return m_device; }
    QLabel *deviceCaption() const { return m_deviceCaption; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadStoredPort();
    void onPortChosen(int index);
    void onDeviceChosen();
    void onDevicePicked(int index);
    void storeDevice(const QString &device);
    void refreshDevices();
    void showDeviceOfPort();
    // How the field shows a stored device: the label of its port when it is
    // present, with the mark "(not plugged in)" when its adapter is absent.
    QString shownName(const QString &stored) const;

    int m_portIndex;
    const SurveyTexts &m_texts;
    DumpLanguage m_language; // of the adapters' labels
    bool m_loaded = false;
    QString m_shown; // what the field shows for the selected COM port
    QComboBox *m_portList;
    QComboBox *m_device;
    QLabel *m_deviceCaption;
    SerialPortWatch *m_watch;
};
