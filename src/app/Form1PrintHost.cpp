#include "app/Form1PrintHost.h"

#include "app/Form1.h"
#include "app/ProgressBar.h"
#include "common/ErrorReport.h"
#include "pdffolder/Form2.h"
#include "printlist/PrintListModel.h"

#include <QComboBox>
#include <QCoreApplication>

Form1PrintHost::Form1PrintHost(Form1& form, SettingsStore& settings, UserDialogs& dialogs)
    : m_form(form), m_settings(settings), m_dialogs(dialogs) {}

int Form1PrintHost::EntryCount() {
    return m_form.ListItems()->Count();
}

std::string Form1PrintHost::EntryText(int position) {
    return m_form.ListItems()->Text(position).toStdString();
}

std::string Form1PrintHost::PrinterText() {
    return m_form.Combo1()->currentText().toStdString();
}

std::string Form1PrintHost::PauseText() {
    return m_form.Combo2()->currentText().toStdString();
}

void Form1PrintHost::SetProgressValue(double value) {
    m_form.ProgressBar1()->SetValue(value);
}

void Form1PrintHost::SetProgressText(const std::string& text) {
    m_form.ProgressBar1()->SetText(QString::fromStdString(text));
}

void Form1PrintHost::SetBusy(bool busy) {
    m_form.SetMousePointer(busy ? Form1::Pointer::Busy : Form1::Pointer::Default);
}

void Form1PrintHost::ShowMessage(const std::string& text) {
    m_form.MsgBox(QString::fromStdString(text));
}

bool Form1PrintHost::AskYesNo(const std::string& text) {
    return m_form.MsgBox(QString::fromStdString(text), UserDialogs::Buttons::YesNo) ==
           UserDialogs::Answer::Yes;
}

void Form1PrintHost::Yield() {
    QCoreApplication::processEvents();
}

void Form1PrintHost::Repaint() {
    m_form.repaint();
}

void Form1PrintHost::ShowPdfFolderWindow(std::string& pdfOutputFolder) {
    Form2 window(m_settings, m_dialogs, m_form.ProgramFolder(), pdfOutputFolder, &m_form);
    window.Form_Load();
    window.exec();
}

void Form1PrintHost::showErrorReport(const std::string& text) {
    m_dialogs.MessageBox(&m_form, QString::fromStdString(text),
                         QString::fromLatin1(ErrorReport::Caption), UserDialogs::Icon::Exclamation,
                         UserDialogs::Buttons::Ok);
}
