/*
 * Creates the store and the windows at start-up and sets the global pointers to them, then
 * destroys them in reverse order while keeping those globals in step. The main window is the
 * parent of the secondary windows. Those windows' globals are cleared before it is reset, and the
 * store goes last.
 */
#include "kalvo/mainwindow/kalvoforms.h"

#include "kalvo/graphs/graphsgui.h"
#include "kalvo/graphs/reportflows.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/combofill.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/ownergui.h"
#include "kalvo/services/languages.h"
#include "kalvo/store/tmd.h"

KalvoForms::KalvoForms() {
    // The default language is active before any window exists. The main window applies the stored
    // one once it is first shown.
    languageDispatcher().setActiveLanguage(kDefaultLanguage);
    m_store = std::make_unique<TMD>();
    MD = m_store.get();
    m_mainWindow = std::make_unique<TForm1>();
    Form1 = m_mainWindow.get();
    // The secondary windows are modal over the main window, which owns them.
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Form5 = new TForm5(Form1);
    Form6 = new TForm6(Form1);
    QObject::connect(Form2, &TForm2::ownerChanged, Form1, &TForm1::showSupplierContact);
    connectReportFlows(*Form3);
    QObject::connect(Form3, &TForm3::reportWritten, Form1, &TForm1::recordReport);
}

KalvoForms::~KalvoForms() {
    Form6 = nullptr;
    Form5 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    // Resetting the main window frees Form2, Form3, Form5 and Form6 as its children, so their
    // globals were cleared first. The store is freed only after the windows, which reach it
    // through MD.
    m_mainWindow.reset(); // and the windows it owns
    Form1 = nullptr;
    m_store.reset();
    MD = nullptr;
}
