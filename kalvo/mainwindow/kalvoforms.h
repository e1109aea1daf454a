#pragma once
// Start-up's windows: creates the store MD and the windows and sets their
// globals (kalvo/services/forms.h); destroys them in reverse order and clears
// the globals. English is active until the main window is shown and applies
// the stored language.

#include "kalvo/services/forms.h"

#include <memory>

class TMD;

class KalvoForms {
public:
    KalvoForms();
    ~KalvoForms();
    KalvoForms(const KalvoForms &) = delete;
    KalvoForms &operator=(const KalvoForms &) = delete;

private:
    std::unique_ptr<TMD> m_store;
    std::unique_ptr<TForm1> m_mainWindow; // owns the other windows
};
