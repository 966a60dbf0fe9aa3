/*
 * Builds the fixed-size main window from twip geometry and keeps the printer and pause choices in
 * the settings store. Form_Load must run after construction: it applies the skin, sets the
 * caption, checks the printers and Project, and fills both lists, each as a numbered ErrorReport
 * step. The caption set at step 3 is used by every later msgBox, and the choices read back from
 * settings select list entries whose index is written back on each change. The print run and its
 * host are created on the first Start Printing click and reused after that.
 */
#include "app/Form1.h"

#include "app/ApplicationTitle.h"
#include "app/Form1PrintHost.h"
#include "app/Launcher.h"
#include "app/PictureButton.h"
#include "app/ProgressBar.h"
#include "app/RandomSource.h"
#include "common/ErrorReport.h"
#include "common/PrinterSource.h"
#include "common/StoredChoice.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "printing/PrintRun.h"
#include "printing/StartupChecks.h"
#include "printlist/ListAdding.h"
#include "printlist/ListEditing.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "qtservices/DesktopFolder.h"
#include "qtservices/SettingsStore.h"
#include "qtservices/Twips.h"
#include "samples/SampleFiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QStyle>

#include <cmath>
#include <exception>

namespace {

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Converts through UCS-4, so a character outside the basic plane stays one code point for
// ApplicationTitle to count.
QString toQString(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string toU32(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

} // namespace

// Only builds the widgets and tab order; the lists and stored choices are filled later by
// Form_Load.
Form1::Form1(const Form1Services& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    setTabOrder();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    setFont(arialBold(9));
    // The window cannot be resized, and all geometry below is given in twips, like this size.
    setFixedSize(Twips::toPixels(ClientWidthTwips), Twips::toPixels(ClientHeightTwips));
    setMouseTracking(true);

    // Parented to the form, so Qt deletes the model together with it.
    m_listModel = new PrintListModel(this);
    m_printList = new PrintListView(m_listModel, this);
    m_printList->setObjectName(QStringLiteral("ListView1"));
    m_printList->setGeometry(Twips::toRect(120, 120, 6840, 2535));
    m_printList->setFont(arialBold(9));

    const QFont buttonFont = arialBold(11.25);
    // Each button gets the form's event filter, so moves over it reach eventFilter and change the
    // pointer. The button is returned so it can be assigned in one expression.
    auto makeButton = [&](QPushButton* button, const char* name, QRect geometry) {
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(geometry);
        button->setFont(buttonFont);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    m_moveUpButton = new PictureButton(style()->standardIcon(QStyle::SP_ArrowUp),
                                       QStringLiteral("Move Up"), this);
    makeButton(m_moveUpButton, "PushButton3", Twips::toRect(7080, 120, 840, 1200));
    m_moveDownButton = new PictureButton(style()->standardIcon(QStyle::SP_ArrowDown),
                                         QStringLiteral("Move Down"), this);
    makeButton(m_moveDownButton, "PushButton5", Twips::toRect(7080, 1440, 840, 1200));
    m_addFilesButton = makeButton(new QPushButton(QStringLiteral("Add Project File(s)"), this),
                                  "PushButton1", Twips::toRect(120, 2760, 3840, 405));
    m_addFolderButton =
        makeButton(new QPushButton(QStringLiteral("Add All Project Files In Folder"), this),
                   "PushButton4", Twips::toRect(4080, 2760, 3840, 405));
    m_clearButton = makeButton(new QPushButton(QStringLiteral("Clear List"), this), "PushButton6",
                               Twips::toRect(120, 3270, 3840, 405));
    m_samplesButton = makeButton(new QPushButton(QStringLiteral("Load Sample/Example Files"), this),
                                 "PushButton7", Twips::toRect(4080, 3270, 3840, 405));

    m_printerFrame = new QGroupBox(QStringLiteral("Select Printer"), this);
    m_printerFrame->setObjectName(QStringLiteral("Frame1"));
    m_printerFrame->setGeometry(Twips::toRect(120, 3750, 7800, 800));
    m_printerFrame->setMouseTracking(true);
    m_printerFrame->installEventFilter(this);
    // Parented to the frame, so its geometry is measured from the frame's corner.
    m_printerCombo = new QComboBox(m_printerFrame);
    m_printerCombo->setObjectName(QStringLiteral("Combo1"));
    m_printerCombo->setGeometry(Twips::toRect(240, 300, 7320, 345));
    // Not editable, so only listed entries can be chosen and the stored index always points into
    // the list.
    m_printerCombo->setEditable(false);

    m_pauseFrame = new QGroupBox(QStringLiteral("Pause Option"), this);
    m_pauseFrame->setObjectName(QStringLiteral("Frame2"));
    m_pauseFrame->setGeometry(Twips::toRect(120, 4635, 7800, 840));
    m_pauseFrame->setMouseTracking(true);
    m_pauseFrame->installEventFilter(this);
    m_pauseCombo = new QComboBox(m_pauseFrame);
    m_pauseCombo->setObjectName(QStringLiteral("Combo2"));
    m_pauseCombo->setGeometry(Twips::toRect(240, 300, 6720, 345));
    m_pauseCombo->setEditable(false);
    m_pauseHelpButton = makeButton(new QPushButton(QStringLiteral("?"), m_pauseFrame),
                                   "PushButton8", Twips::toRect(7080, 300, 480, 345));

    m_startButton = makeButton(new QPushButton(QStringLiteral("Start Printing"), this),
                               "PushButton2", Twips::toRect(120, 5580, 7800, 405));

    m_progressBar = new ProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setGeometry(Twips::toRect(120, 6105, 7800, 405));

    // Connections of adding files and folders, drag and drop, editing the list
    connectPrintList();

    // Connections of the printer and pause choices
    connect(m_printerCombo, &QComboBox::currentIndexChanged, this, [this] {
        // currentIndexChanged also fires on changes made in code, so any setCurrentIndex outside a
        // QSignalBlocker writes the setting too.
        ErrorReport(*this, ErrorReport::location("Form1", "Combo1_Click")).step(1, [this] {
            Combo1_Click();
        });
    });
    connect(m_pauseCombo, &QComboBox::currentIndexChanged, this, [this] {
        ErrorReport(*this, ErrorReport::location("Form1", "Combo2_Click")).step(1, [this] {
            Combo2_Click();
        });
    });
    connect(m_pauseHelpButton, &QPushButton::clicked, this, [this] { PushButton8_Click(); });

    // Connections of the print run
    connect(m_startButton, &QPushButton::clicked, this, [this] { PushButton2_Click(); });

    // Connections of the sample files
    connect(m_samplesButton, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
}

// 11 widgets chained in pairs, which takes 10 setTabOrder calls.
void Form1::setTabOrder() {
    // Tab indexes 0 to 13; the frames and the progress bar take no focus of their own.
    const QWidget* order[] = {m_printList,      m_printerCombo,   m_moveUpButton,
                              m_moveDownButton, m_addFilesButton, m_addFolderButton,
                              m_startButton,    m_clearButton,    m_samplesButton,
                              m_pauseCombo,     m_pauseHelpButton};
    // The i + 1 bound keeps order[i + 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    m_progressBar->setFocusPolicy(Qt::NoFocus);
}

// Maps 1 to 8 onto the buttons by their PushButtonN object names, so 5 gives m_moveDownButton. Any
// other number gives null.
QPushButton* Form1::pushButton(int number) const {
    QPushButton* const buttons[] = {m_addFilesButton,  m_startButton,    m_moveUpButton,
                                    m_addFolderButton, m_moveDownButton, m_clearButton,
                                    m_samplesButton,   m_pauseHelpButton};
    if (number < 1 || number > 8)
        return nullptr;
    return buttons[number - 1];
}

QString Form1::programFile(const QString& name) const {
    return m_services.programFolder + '/' + name;
}

// projectInstalled starts true, so the result is false only when step 12 assigns false.
bool Form1::Form_Load() {
    ErrorReport report(*this, ErrorReport::location("Form1", "Form_Load"));
    report.step(1, [&] { ApplySkin(); });
    report.step(2, [&] {
        setWindowTitle(QString::fromLatin1(ProductName));
        setWindowIcon(QIcon(QStringLiteral(":/tandorel/icons/tandorel.png")));
    });
    // Set before steps 9 to 12, whose message boxes use this caption.
    report.step(3, [&] { SetApplicationTitle(); });
    report.step(4, [&] { m_pointer.loadHand(programFile(QString::fromLatin1(HandCursorFile))); });
    report.step(5, [&] { OpenWebSiteOccasionally(); });
    // Sample files are recorded only while no Snapshot setting exists.
    report.step(6, [&] {
        if (m_services.settings->read(QStringLiteral("Snapshot"), QString()).isEmpty())
            RecordSampleFiles();
    });
    report.step(7, [&] {
        if (m_services.settings->read(QStringLiteral("Snapshot"), QString()).isEmpty())
            RecordSampleFiles();
    });
    report.step(8, [&] { m_printList->addColumn(QStringLiteral("Project File(s)"), 6500); });
    report.step(9, [&] { CheckPdfPrinter(); });
    report.step(10, [&] { FillPrinterList(); });
    report.step(11, [&] { fillPauseList(); });
    bool projectInstalled = true;
    report.step(12, [&] { projectInstalled = CheckProjectInstalled(); });
    return projectInstalled;
}

void Form1::Form_Unload() {
    m_services.exitProgram(0);
}

// Accepting and then calling Form_Unload makes closing the window end the whole program with code
// 0.
void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// Without a skin file nothing changes and m_skinned stays false. A skin file that exists but
// cannot be read throws, which step 1 of Form_Load reports.
void Form1::ApplySkin() {
    const QString skinFile = programFile(QString::fromLatin1(SkinFile));
    if (!QFileInfo(skinFile).isFile())
        return;
    applyFaceColor();
    QFile file(skinFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure("Skin file could not be read: " + skinFile.toStdString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
    m_skinned = true;
}

// setAutoFillBackground is needed so the Window colour is actually painted behind each widget.
void Form1::applyFaceColor() {
    // The window and its frames take the colour of button faces.
    const QColor face = palette().color(QPalette::Button);
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_printerFrame),
                            static_cast<QWidget*>(m_pauseFrame)}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Window, face);
        widget->setPalette(colours);
        widget->setAutoFillBackground(true);
    }
}

void Form1::SetApplicationTitle() {
    m_applicationTitle =
        toQString(ApplicationTitle::fromProductName(toU32(QString::fromLatin1(ProductName))));
}

// For example, next() returning 0.065 gives floor(6.5) + 1 = 7, which opens the address; any other
// n does nothing.
void Form1::OpenWebSiteOccasionally() {
    const int n = static_cast<int>(std::floor(m_services.random->next() * 100)) + 1;
    if (n == 7)
        m_services.launcher->openAddress(QString::fromLatin1(WebAddress));
}

UserDialogs::Answer Form1::msgBox(const QString& text, UserDialogs::Buttons buttons) {
    return m_services.dialogs->messageBox(this, text, m_applicationTitle, UserDialogs::Icon::None,
                                          buttons);
}

// Error reports use ErrorReport's own caption and the exclamation icon, not the application title.
void Form1::showErrorReport(const std::string& text) {
    m_services.dialogs->messageBox(this, QString::fromStdString(text),
                                   QString::fromLatin1(ErrorReport::Caption),
                                   UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
}

// The frames call this, so the pointer over a frame's background is the same as over the form.
void Form1::Form_MouseMove() {
    m_pointer.overBackground();
}

void Form1::Frame1_MouseMove() {
    Form_MouseMove();
}

void Form1::Frame2_MouseMove() {
    Form_MouseMove();
}

void Form1::pushButtonMouseMove() {
    m_pointer.overButton();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Enter is handled as well as MouseMove, so the pointer changes as soon as it enters a widget.
// Passing the event on lets the widget still receive it.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == m_printerFrame)
            Frame1_MouseMove();
        else if (watched == m_pauseFrame)
            Frame2_MouseMove();
        else if (qobject_cast<QPushButton*>(watched))
            pushButtonMouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

// Start-up steps supplied by other parts of the program.

void Form1::RecordSampleFiles() {
    // Throws a reportable Failure instead of dereferencing a null file system.
    if (!m_services.fileSystem)
        throw Failure("The file system is missing");
    SampleFiles::record(*m_services.settings, *m_services.fileSystem, m_services.programFolder,
                        [] { QCoreApplication::processEvents(); });
}

void Form1::CheckPdfPrinter() {
    PrinterSource* printers = m_services.printers;
    if (!printers)
        throw Failure("The printers can't be listed");
    // A missing PDF printer only gives a warning; start-up goes on.
    if (!StartupChecks::isPdfPrinterInstalled(printers->printerNames()))
        msgBox(QString::fromStdString(StartupChecks::pdfPrinterMissingMessage()));
}

// A failure to read the default printer is kept and rethrown only when no stored choice exists,
// since only then is the default needed.
void Form1::FillPrinterList() {
    // A default printer that cannot be read matters only when it is the one to select.
    std::string defaultPrinter;
    std::exception_ptr defaultFailure;
    try {
        defaultPrinter = m_services.printers->defaultPrinterName();
    } catch (...) {
        defaultFailure = std::current_exception();
    }
    {
        // Adding entries selects nothing and stores nothing.
        const QSignalBlocker blocker(m_printerCombo);
        for (const std::string& name : m_services.printers->printerNames())
            m_printerCombo->addItem(QString::fromStdString(name));
        // Inside the blocker, so the list starts with no selection and nothing is written.
        m_printerCombo->setCurrentIndex(-1);
    }
    // Exact, case-sensitive match; this is -1 when the default is empty or not in the list.
    const int defaultIndex = m_printerCombo->findText(QString::fromStdString(defaultPrinter),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QString stored = m_services.settings->read(QStringLiteral("Combo1"), QString());
    if (!stored.isEmpty()) {
        int index = -1;
        try {
            index = StoredChoice::index(stored.toStdString(), m_printerCombo->count());
        } catch (...) {
            // The list shows the default printer; the setting keeps its value.
            if (fallBack(m_printerCombo, QStringLiteral("Combo1"), stored,
                         defaultPrinter.empty() ? -1 : defaultIndex))
                throw;
            return;
        }
        // Outside the blocker, so a change here fires Combo1_Click, which writes the same index
        // back.
        m_printerCombo->setCurrentIndex(index);
        return;
    }
    // Only reached when no stored choice exists.
    if (defaultFailure)
        std::rethrow_exception(defaultFailure);
    if (!defaultPrinter.empty() && defaultIndex >= 0)
        m_printerCombo->setCurrentIndex(defaultIndex);
}

// Shows the default entry without storing it. Returns true when the caller should rethrow and
// report the error, and false when this same bad value was already reported. For example, a stored
// "9" writes "Combo1 Reported" = "9" and is reported once; at the next start it is skipped, while
// a different bad value is reported again.
bool Form1::fallBack(QComboBox* list, const QString& key, const QString& stored, int defaultIndex) {
    {
        const QSignalBlocker blocker(list);
        // Blocked, so the fallback selection does not overwrite the stored value.
        list->setCurrentIndex(defaultIndex);
    }
    const QString reportedKey = key + QStringLiteral(" Reported");
    try {
        if (m_services.settings->read(reportedKey, QString()) == stored)
            return false;
        m_services.settings->write(reportedKey, stored);
    } catch (...) {
        // Without the mark it is reported again at the next start, which does no harm.
    }
    return true;
}

void Form1::fillPauseList() {
    {
        const QSignalBlocker blocker(m_pauseCombo);
        // Entry n reads "n seconds", so the index equals the number of seconds.
        for (int seconds = 0; seconds < PauseEntryCount; ++seconds)
            m_pauseCombo->addItem(QString::number(seconds) + QStringLiteral(" seconds"));
        m_pauseCombo->setCurrentIndex(-1);
    }
    // With no setting, the default index goes through the same parsing as a stored one.
    const QString stored =
        m_services.settings->read(QStringLiteral("Combo2"), QString::number(DefaultPauseIndex));
    int index = -1;
    try {
        index = StoredChoice::index(stored.toStdString(), m_pauseCombo->count());
    } catch (...) {
        // The default pause is shown; the setting keeps its value.
        if (fallBack(m_pauseCombo, QStringLiteral("Combo2"), stored, DefaultPauseIndex))
            throw;
        return;
    }
    // Outside the blocker, so this writes the index back through Combo2_Click.
    m_pauseCombo->setCurrentIndex(index);
}

void Form1::Combo1_Click() {
    m_services.settings->write(QStringLiteral("Combo1"),
                               QString::number(m_printerCombo->currentIndex()));
}

void Form1::Combo2_Click() {
    m_services.settings->write(QStringLiteral("Combo2"),
                               QString::number(m_pauseCombo->currentIndex()));
}

void Form1::Combo2_Change() {
    Combo2_Click();
}

void Form1::PushButton8_Click() {
    ErrorReport report(*this, ErrorReport::location("Form1", "PushButton8_Click"));
    report.step(1, [&] { msgBox(QString::fromLatin1(PauseHelpText)); });
}

// Loads the samples into the list, then asks whether to open their folder; only Yes launches it.
void Form1::LoadSampleFiles(PrintListView* list) {
    SampleFiles::load(*m_services.settings, *m_services.fileSystem, *list->list(),
                      [] { QCoreApplication::processEvents(); });
    if (msgBox(QString::fromLatin1(OpenSampleFolderQuestion), UserDialogs::Buttons::YesNo) ==
        UserDialogs::Answer::Yes)
        m_services.launcher->openAddress(SampleFiles::folderToOpen(m_services.programFolder));
}

void Form1::PushButton7_Click() {
    ErrorReport report(*this, ErrorReport::location("Form1", "PushButton7_Click"));
    report.step(1, [&] { LoadSampleFiles(m_printList); });
}

bool Form1::CheckProjectInstalled() {
    if (StartupChecks::isProjectInstalled(m_services.automation))
        return true;
    msgBox(QString::fromLatin1(StartupChecks::ProjectMissingMessage));
    return false;
}

// Built on the first Start Printing click, so a missing part fails there and is reported through
// PushButton2_Click's step. Later clicks reuse the same run.
PrintRun& Form1::printRun() {
    if (!m_printRun) {
        const Form1Services& s = m_services;
        if (!s.automation || !s.pdfPrinterStore || !s.fileSystem || !s.shellNotice || !s.waiter ||
            !s.clock)
            throw Failure("The print run's system parts are missing");
        // The host is created first because the run is given a reference to it.
        m_printHost = std::make_unique<Form1PrintHost>(*this, *s.settings, *s.dialogs);
        m_printRun = std::make_unique<PrintRun>(
            *m_printHost,
            PrintRun::Parts{*s.automation, *s.pdfPrinterStore, *s.fileSystem, *s.shellNotice,
                            *s.waiter, *s.clock, DesktopFolder, platform::pathSeparator()});
    }
    return *m_printRun;
}

void Form1::PushButton2_Click() {
    ErrorReport report(*this, ErrorReport::location("Form1", "PushButton2_Click"));
    report.step(1, [&] { printRun().run(); });
}

// False until a print run has been created.
bool Form1::IsPrinting() const {
    return m_printRun && m_printRun->IsPrinting();
}
