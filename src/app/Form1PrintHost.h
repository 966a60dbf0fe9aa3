#pragma once

#include "printing/PrintRunHost.h"

class Form1;
class SettingsStore;
class UserDialogs;

// The main window as the print run's host: its list, printer and pause lists, progress bar,
// hourglass and message boxes, and the PDF output folder window shown modally over it.
class Form1PrintHost : public PrintRunHost {
public:
    Form1PrintHost(Form1& form, SettingsStore& settings, UserDialogs& dialogs);

    int entryCount() override;
    std::string entryText(int position) override;
    std::string printerText() override;
    std::string pauseText() override;
    void setProgressValue(double value) override;
    void setProgressText(const std::string& text) override;
    void setBusy(bool busy) override;
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void yield() override;
    void repaint() override;
    void showPdfFolderWindow(std::string& pdfOutputFolder) override;
    void showErrorReport(const std::string& text) override;

private:
    Form1& m_form;
    SettingsStore& m_settings;
    UserDialogs& m_dialogs;
};
