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

    int EntryCount() override;
    std::string EntryText(int position) override;
    std::string PrinterText() override;
    std::string PauseText() override;
    void SetProgressValue(double value) override;
    void SetProgressText(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void Yield() override;
    void Repaint() override;
    void ShowPdfFolderWindow(std::string& pdfOutputFolder) override;
    void showErrorReport(const std::string& text) override;

private:
    Form1& m_form;
    SettingsStore& m_settings;
    UserDialogs& m_dialogs;
};
