#pragma once

#include "common/ErrorReportSink.h"
#include "qtservices/WindowPointer.h"

#include <QCursor>
#include <QDialog>
#include <QString>

#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;
class SettingsStore;
class UserDialogs;

// The PDF output folder window: the user confirms the folder for a run's PDF files. The folder
// box is stored as "Backup Path" on every change, and copied to the PDF output folder whenever
// the window closes, however it is closed.
class Form2 : public QDialog, private ErrorReportSink {
    Q_OBJECT

public:
    static constexpr int ClientWidthTwips = 8040;
    static constexpr int ClientHeightTwips = 1500;
    static constexpr const char* SettingKey = "Backup Path";

    using Pointer = WindowPointer::State;

    Form2(SettingsStore& settings, UserDialogs& dialogs, const QString& programFolder,
          std::string& pdfOutputFolder, QWidget* parent = nullptr,
          char separator = defaultSeparator());

    // Loading: colours, title, icon, hand pointer, and the folder box from the setting.
    void Form_Load();
    void PushButton1_Click();
    void PushButton2_Click();
    void txtBackupPath_Change();
    void txtBackupPath_GotFocus();
    void Form_QueryUnload();

    void Form_MouseMove();
    void Frame1_MouseMove();
    void pushButtonMouseMove();

    QGroupBox* Frame1() const { return m_folderFrame; }
    QLineEdit* txtBackupPath() const { return m_folderBox; }
    QPushButton* PushButton1() const { return m_okButton; }
    QPushButton* PushButton2() const { return m_browseButton; }
    Pointer mousePointer() const { return m_pointer.get(); }
    void setMousePointer(Pointer pointer) { m_pointer.set(pointer); }
    bool hasHandCursor() const { return m_pointer.hasHand(); }

    void done(int result) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static char defaultSeparator();
    void showErrorReport(const std::string& text) override;
    void SetFaceColor();

    SettingsStore& m_settings;
    UserDialogs& m_dialogs;
    QString m_programFolder;
    std::string& m_pdfOutputFolder;
    char m_separator;
    WindowPointer m_pointer{*this};

    QGroupBox* m_folderFrame = nullptr;
    QLineEdit* m_folderBox = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
