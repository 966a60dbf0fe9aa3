/*
 * Relays each print-run request to the main window: counts and texts come from its list model and
 * its printer and pause combo boxes, and progress, the pointer and questions go back through its
 * progress bar, pointer and message boxes. Ordinary messages use the window's own msgBox, so they
 * carry the application title and no icon. Error reports bypass it and go to UserDialogs with the
 * error-report caption and an exclamation icon.
 */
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

int Form1PrintHost::entryCount() {
    return m_form.ListItems()->Count();
}

std::string Form1PrintHost::entryText(int position) {
    return m_form.ListItems()->Text(position).toStdString();
}

std::string Form1PrintHost::printerText() {
    return m_form.Combo1()->currentText().toStdString();
}

std::string Form1PrintHost::pauseText() {
    return m_form.Combo2()->currentText().toStdString();
}

void Form1PrintHost::setProgressValue(double value) {
    m_form.ProgressBar1()->setProgress(value);
}

void Form1PrintHost::setProgressText(const std::string& text) {
    m_form.ProgressBar1()->setText(QString::fromStdString(text));
}

// Busy shows the hourglass; anything else puts back the default pointer.
void Form1PrintHost::setBusy(bool busy) {
    m_form.setMousePointer(busy ? Form1::Pointer::Busy : Form1::Pointer::Default);
}

void Form1PrintHost::showMessage(const std::string& text) {
    m_form.msgBox(QString::fromStdString(text));
}

// Only a Yes answer gives true.
bool Form1PrintHost::askYesNo(const std::string& text) {
    return m_form.msgBox(QString::fromStdString(text), UserDialogs::Buttons::YesNo) ==
           UserDialogs::Answer::Yes;
}

// Running pending events lets the window repaint and answer input while a long run holds the
// caller.
void Form1PrintHost::yield() {
    QCoreApplication::processEvents();
}

void Form1PrintHost::repaint() {
    m_form.repaint();
}

void Form1PrintHost::showPdfFolderWindow(std::string& pdfOutputFolder) {
    // The window is loaded before exec, and exec blocks until it closes, so the folder choice is
    // settled when this returns.
    Form2 window(m_settings, m_dialogs, m_form.programFolder(), pdfOutputFolder, &m_form);
    window.Form_Load();
    window.exec();
}

void Form1PrintHost::showErrorReport(const std::string& text) {
    m_dialogs.messageBox(&m_form, QString::fromStdString(text),
                         QString::fromLatin1(ErrorReport::Caption), UserDialogs::Icon::Exclamation,
                         UserDialogs::Buttons::Ok);
}
