#pragma once

#include "app/Form1Services.h"
#include "common/ErrorReportSink.h"
#include "qtservices/UserDialogs.h"
#include "qtservices/WindowPointer.h"

#include <QCursor>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class PictureButton;
class PrintListModel;
class PrintListView;
class ProgressBar;
class Form1PrintHost;
class PrintRun;
class ListAdding;
class ListEditing;
class QMimeData;

// The main window: the print list, every button of the program, the printer and pause choices
// and the progress bar. Its start-up sequence runs in Form_Load before it is first shown.
class Form1 : public QWidget, private ErrorReportSink {
    Q_OBJECT

public:
    static constexpr const char* ProductName = "Tandorel";
    static constexpr const char* WebAddress = "https://www.veskari.example/tandorel";
    static constexpr const char* SkinFile = "x/o.cjs";
    static constexpr const char* HandCursorFile = "HAND-M.CUR";
    static constexpr int ClientWidthTwips = 8040;
    static constexpr int ClientHeightTwips = 6600;

    // The window's mouse pointer; Busy (the hourglass) is the busy state of the window.
    using Pointer = WindowPointer::State;

    explicit Form1(const Form1Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence. False when the program must end without showing the window.
    bool Form_Load();
    // The window is being closed: ends the program.
    void Form_Unload();

    PrintListView* ListView1() const { return m_printList; }
    PrintListModel* ListItems() const { return m_listModel; }
    // PushButton1 to PushButton8.
    QPushButton* pushButton(int number) const;
    QGroupBox* Frame1() const { return m_printerFrame; }
    QGroupBox* Frame2() const { return m_pauseFrame; }
    QComboBox* Combo1() const { return m_printerCombo; }
    QComboBox* Combo2() const { return m_pauseCombo; }
    ProgressBar* ProgressBar1() const { return m_progressBar; }

    Pointer MousePointer() const { return m_pointer.get(); }
    void setMousePointer(Pointer pointer) { m_pointer.set(pointer); }
    bool isBusy() const { return m_pointer.get() == Pointer::Busy; }
    bool hasHandCursor() const { return m_pointer.hasHand(); }
    bool isSkinned() const { return m_skinned; }

    const QString& applicationTitle() const { return m_applicationTitle; }
    // A message box with the application title as its caption and no icon.
    UserDialogs::Answer msgBox(const QString& text,
                               UserDialogs::Buttons buttons = UserDialogs::Buttons::Ok);

    void ApplySkin();
    void SetApplicationTitle();
    void OpenWebSiteOccasionally();

    // Pointer rules: over a button the hand, over the background or a frame the arrow; neither
    // ever replaces the hourglass.
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();
    void pushButtonMouseMove();

    // "Add Project File(s)", "Add All Project Files In Folder"
    void PushButton1_Click();
    void PushButton4_Click();
    // "Move Up", "Move Down", "Clear List"
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    // The list's events (drop, drag within the list, double-click, keys); points are in the
    // list's viewport coordinates.
    void ListView1_DblClick();
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers shift, bool* taken);
    void ListView1_ItemClick(int position);
    void ListView1_MouseDown(Qt::MouseButtons button, const QPoint& point);
    void ListView1_MouseMove(Qt::MouseButtons button, const QPoint& point);
    void ListView1_MouseUp(Qt::MouseButtons button, const QPoint& point);
    void ListView1_OLEDragOver(const QMimeData* dragged, Qt::DropAction* effect);
    void ListView1_OLEDragDrop(const QStringList& files);
    ListAdding& adding() const { return *m_adding; }
    ListEditing& editing() const { return *m_editing; }

    static constexpr const char* PauseHelpText =
        "Please use this pause feature if blank pages are being printed or if files are being "
        "skipped.\r\n\r\nBy pausing, you will give time for the print jobs to queue properly "
        "with the physical printer.";
    static constexpr int PauseEntryCount = 10;
    static constexpr int DefaultPauseIndex = 5;

    // The selection of a list changed: it is stored at once. A failure goes to the caller.
    void Combo1_Click();
    void Combo2_Click();
    void Combo2_Change();
    // "?": explains the pause.
    void PushButton8_Click();

    // "Start Printing": prints every entry of the list through Microsoft Project.
    void PushButton2_Click();
    bool IsPrinting() const;
    // The run's engine, made at the first press; null before.
    PrintRun* printRunEngine() const { return m_printRun.get(); }
    QString programFolder() const { return m_services.programFolder; }

    static constexpr const char* OpenSampleFolderQuestion =
        "Would you like this software to open the folder where these sample files are stored (so "
        "that you can view them before working with them)?";

    // Adds the recorded sample files that exist and are not listed yet, then offers to open the
    // sample folder. A failure goes to the caller.
    void LoadSampleFiles(PrintListView* list);
    void PushButton7_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showErrorReport(const std::string& text) override;
    void buildControls();
    void setTabOrder();
    QString programFile(const QString& name) const;
    void applyFaceColor();

    // Start-up steps supplied by other parts of the program.
    void RecordSampleFiles();
    void CheckPdfPrinter();
    void FillPrinterList();
    void fillPauseList();
    // After a stored choice that names no entry: selects the default entry (none for -1) without
    // storing anything, so the stored value stays (a network printer missing at log-on may be
    // back at the next start). True when that value is to be reported: the first time it is
    // met, as "<key> Reported" remembers.
    bool fallBack(QComboBox* list, const QString& key, const QString& stored, int defaultIndex);
    bool CheckProjectInstalled();

    Form1Services m_services;
    QString m_applicationTitle;
    WindowPointer m_pointer{*this};
    bool m_skinned = false;

    PrintListModel* m_listModel = nullptr;
    PrintListView* m_printList = nullptr;
    QPushButton* m_addFilesButton = nullptr;   // PushButton1
    QPushButton* m_startButton = nullptr;      // PushButton2
    PictureButton* m_moveUpButton = nullptr;   // PushButton3
    QPushButton* m_addFolderButton = nullptr;  // PushButton4
    PictureButton* m_moveDownButton = nullptr; // PushButton5
    QPushButton* m_clearButton = nullptr;      // PushButton6
    QPushButton* m_samplesButton = nullptr;    // PushButton7
    QPushButton* m_pauseHelpButton = nullptr;  // PushButton8
    QGroupBox* m_printerFrame = nullptr;
    QGroupBox* m_pauseFrame = nullptr;
    QComboBox* m_printerCombo = nullptr;
    QComboBox* m_pauseCombo = nullptr;
    ProgressBar* m_progressBar = nullptr;

    void connectPrintList();
    std::unique_ptr<ListAdding> m_adding;
    std::unique_ptr<ListEditing> m_editing;

    PrintRun& printRun();
    std::unique_ptr<Form1PrintHost> m_printHost;
    std::unique_ptr<PrintRun> m_printRun;
};
