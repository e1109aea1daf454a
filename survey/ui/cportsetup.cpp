#include "survey/ui/cportsetup.h"

#include "common/ui/platformservice.h"
#include "survey/settings/comportmap.h"
#include "survey/settings/cregistry.h"
#include "survey/settings/serialwatch.h"
#include "survey/settings/surveyregistry.h"
#include "survey/ui/surveytexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPortCount = 16;
}

CPortSetup::CPortSetup(int portIndex, QWidget *parent, const QString &languageCode)
    : QDialog(parent), m_portIndex(portIndex), m_texts(textsFor(languageCode)),
      m_language(languageCode == QLatin1String("FR") ? DumpLanguage::French
                                                     : DumpLanguage::English),
      m_portList(new QComboBox(this)), m_device(new QComboBox(this)),
      m_deviceCaption(new QLabel(this)), m_watch(new SerialPortWatch(this)) {
    setWindowTitle(QStringLiteral("Dialog"));

    for (int i = 1; i <= kPortCount; ++i)
        m_portList->addItem(QStringLiteral("COM %1").arg(i));
    m_portList->setMaxVisibleItems(8); // the list scrolls after a few items, as on Windows
    m_portList->setAccessibleName(QStringLiteral("Port"));

    m_device->setEditable(true);
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->setAccessibleName(QStringLiteral("Device"));
    m_device->setToolTip(m_texts.deviceToolTip);
    m_device->setMinimumContentsLength(28);
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto *form = new QFormLayout;
    auto *portLabel = new QLabel(QStringLiteral("Port :"), this);
    portLabel->setBuddy(m_portList);
    form->addRow(portLabel, m_portList);
    m_deviceCaption->setText(m_texts.deviceCaption);
    m_deviceCaption->setBuddy(m_device);
    form->addRow(m_deviceCaption, m_device);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_portList, &QComboBox::activated, this, &CPortSetup::onPortChosen);
    connect(m_device, &QComboBox::activated, this, &CPortSetup::onDevicePicked);
    connect(m_device->lineEdit(), &QLineEdit::editingFinished, this, &CPortSetup::onDeviceChosen);
    connect(m_watch, &SerialPortWatch::changed, this, &CPortSetup::refreshDevices);
}

CPortSetup::~CPortSetup() = default;

void CPortSetup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        loadStoredPort();
    }
}

void CPortSetup::loadStoredPort() {
    // The stored value takes the place of the index handed over by the caller.
    CRegistry registry;
    m_portIndex = 0;
    if (!registry.Open(SurveyRegistry::keyPath))
        platform().message(this, QMessageBox::Warning, SurveyText::messageCaption,
                           SurveyText::errorCreatingKey);
    else
        m_portIndex = SurveyRegistry::readPortIndex(registry);
    // An index outside the list (a stored 20) selects nothing.
    m_portList->setCurrentIndex(m_portIndex < kPortCount ? m_portIndex : -1);
    refreshDevices();
    showDeviceOfPort();
}

void CPortSetup::onPortChosen(int index) {
    m_portIndex = index;
    CRegistry registry;
    if (registry.Open(SurveyRegistry::keyPath))
        registry.WriteDword(SurveyRegistry::portValue,
                            uint32_t(index)); // a failure is not reported
    showDeviceOfPort();
}

void CPortSetup::onDevicePicked(int index) {
    // A port of the list is kept by its stable name, not by the words shown.
    if (index >= 0)
        storeDevice(m_device->itemData(index).toString());
}

void CPortSetup::onDeviceChosen() {
    // What the field shows for the port already (its port's label, or the
    // name with its "not plugged in" mark) changes nothing.
    const QString text = m_device->currentText().trimmed();
    if (text == m_shown.trimmed() && !text.isEmpty())
        return;
    const int item = m_device->findText(text);
    storeDevice(item >= 0 ? m_device->itemData(item).toString() : text);
}

void CPortSetup::storeDevice(const QString &device) {
    // Kept at once, like the port itself; an empty field goes back to the
    // default device of the port.
    if (device != ComPortDevice(m_portIndex))
        SetComPortDevice(m_portIndex, device);
    showDeviceOfPort();
}

void CPortSetup::refreshDevices() {
    // What the user is typing stays; what the dialog showed follows the plug.
    const bool typing = m_device->currentText() != m_shown;
    const QString typed = m_device->currentText();
    m_device->clear();
    for (const SerialAdapter &adapter : m_watch->present())
        m_device->addItem(adapterLabel(adapter, m_language), adapter.stable);
    if (typing)
        m_device->setEditText(typed);
    else
        showDeviceOfPort();
}

void CPortSetup::showDeviceOfPort() {
    m_shown = shownName(ComPortDevice(m_portIndex));
    m_device->setEditText(m_shown);
}

QString CPortSetup::shownName(const QString &stored) const {
    const ResolvedPort port = resolveSerialName(stored, m_watch->present());
    if (port.adapter)
        return adapterLabel(*port.adapter, m_language);
    if (port.unplugged)
        return stored + u' ' + m_texts.notPluggedIn;
    return stored;
}
