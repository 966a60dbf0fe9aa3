/*
 * Builds a fixed-size modal dialog, laid out in twips, with a group box holding the folder line
 * edit and a "..." browse button, and an OK button below. Form_Load, called after construction,
 * fills the box from the "Backup Path" setting or the desktop folder. Every text change writes the
 * setting back, and done() copies the text into the caller's string on any close. Each handler
 * runs its steps through ErrorReport with this dialog as its sink, so failures are shown in a
 * message box. Mouse moves and entries switch the pointer between the background and button
 * shapes.
 */
#include "pdffolder/Form2.h"

#include "common/ErrorReport.h"
#include "platform/Platform.h"
#include "printlist/ListAdding.h"
#include "printlist/PathRoutines.h"
#include "qtservices/DesktopFolder.h"
#include "qtservices/SettingsStore.h"
#include "qtservices/Twips.h"
#include "qtservices/UserDialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Returns a bold Arial font at a fractional point size, used at 9 for the dialog and at 11.25 for
// the buttons.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

char Form2::defaultSeparator() {
    return platform::pathSeparator();
}

// pdfOutputFolder is kept by reference and written on close, so the caller's string must outlive
// the dialog; separator decides how browsed folders are finished.
Form2::Form2(SettingsStore& settings, UserDialogs& dialogs, const QString& programFolder,
             std::string& pdfOutputFolder, QWidget* parent, char separator)
    : QDialog(parent), m_settings(settings), m_dialogs(dialogs), m_programFolder(programFolder),
      m_pdfOutputFolder(pdfOutputFolder), m_separator(separator) {
    setObjectName(QStringLiteral("Form2"));
    setModal(true);
    setFont(arialBold(9));
    setFixedSize(Twips::toPixels(ClientWidthTwips), Twips::toPixels(ClientHeightTwips));
    // Mouse tracking lets move events arrive with no mouse button pressed, which the pointer
    // switching needs.
    setMouseTracking(true);

    const QFont buttonFont = arialBold(11.25);
    m_folderFrame = new QGroupBox(QStringLiteral("Save PDF Files To This Folder"), this);
    m_folderFrame->setObjectName(QStringLiteral("Frame1"));
    m_folderFrame->setGeometry(Twips::toRect(120, 90, 7800, 795));
    m_folderFrame->setMouseTracking(true);
    // The filters route the frame's and buttons' moves and the box's focus to eventFilter.
    m_folderFrame->installEventFilter(this);

    m_folderBox = new QLineEdit(m_folderFrame);
    m_folderBox->setObjectName(QStringLiteral("txtBackupPath"));
    m_folderBox->setGeometry(Twips::toRect(240, 300, 6660, 345));
    m_folderBox->installEventFilter(this);

    m_browseButton = new QPushButton(QStringLiteral("..."), m_folderFrame);
    m_browseButton->setObjectName(QStringLiteral("PushButton2"));
    m_browseButton->setGeometry(Twips::toRect(6960, 300, 580, 345));

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("PushButton1"));
    m_okButton->setGeometry(Twips::toRect(120, 990, 7800, 405));

    for (QPushButton* button : {m_browseButton, m_okButton}) {
        button->setFont(buttonFont);
        // With auto-default off, no button becomes the default when focused, so Enter does not
        // press one.
        button->setAutoDefault(false);
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

    connect(m_folderBox, &QLineEdit::textChanged, this, [this] { txtBackupPath_Change(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
}

void Form2::Form_Load() {
    ErrorReport report(*this, ErrorReport::location("Form2", "Form_Load"));
    report.step(1, [&] { SetFaceColor(); });
    report.step(2, [&] { setWindowTitle(QStringLiteral("Tandorel")); });
    report.step(3, [&] { setWindowIcon(QIcon(QStringLiteral(":/tandorel/icons/tandorel.png"))); });
    report.step(4, [&] { m_pointer.loadHand(m_programFolder + QStringLiteral("/HAND-M.CUR")); });
    report.step(5, [&] {
        const QString desktop = QString::fromStdString(DesktopFolder());
        // Setting the text emits textChanged, so loading also writes the value it read back to the
        // setting.
        m_folderBox->setText(m_settings.read(QString::fromLatin1(SettingKey), desktop));
    });
}

void Form2::SetFaceColor() {
    const QColor face = palette().color(QPalette::Button);
    // The button face colour is copied into the window role of the dialog and the frame; auto-fill
    // makes them paint it.
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_folderFrame)}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Window, face);
        widget->setPalette(colours);
        widget->setAutoFillBackground(true);
    }
}

void Form2::PushButton1_Click() {
    ErrorReport report(*this, ErrorReport::location("Form2", "PushButton1_Click"));
    report.step(1, [&] { accept(); });
}

void Form2::PushButton2_Click() {
    ErrorReport report(*this, ErrorReport::location("Form2", "PushButton2_Click"));
    QString folder;
    report.step(1, [&] {
        folder = PickFolder(m_dialogs, this, QStringLiteral("Please select folder:"), QString(),
                            m_separator);
    });
    // An empty pick leaves the box and the setting untouched.
    if (folder.isEmpty())
        return;
    const QChar separator = QLatin1Char(m_separator);
    // A separator is appended first, so a picked folder /home/u becomes /home/u/ here.
    report.step(2, [&] { folder += separator; });
    // A network path (\\server\share, Windows only) keeps its opening pair; anything else loses
    // the doubled separator that a root gets (C:\ or /).
    report.step(3, [&] {
        if (separator != QLatin1Char('\\') || !folder.startsWith(QString(2, separator)))
            folder = QString::fromStdString(NormalizePath(folder.toStdString(), m_separator));
    });
    report.step(4, [&] { m_folderBox->setText(folder); });
}

void Form2::txtBackupPath_Change() {
    // Called from Qt's signal, out of which nothing may be thrown: a failing store is told to the
    // user here.
    ErrorReport report(*this, ErrorReport::location("Form2", "txtBackupPath_Change"));
    report.step(1, [&] { m_settings.write(QString::fromLatin1(SettingKey), m_folderBox->text()); });
}

void Form2::txtBackupPath_GotFocus() {
    m_folderBox->setSelection(0, static_cast<int>(m_folderBox->text().size()));
}

void Form2::Form_QueryUnload() {
    ErrorReport report(*this, ErrorReport::location("Form2", "Form_QueryUnload"));
    report.step(1, [&] { m_pdfOutputFolder = m_folderBox->text().toStdString(); });
}

void Form2::done(int result) {
    // OK, the close box, Escape and the system menu all end here.
    Form_QueryUnload();
    // The folder is copied before QDialog::done, so the caller's string is set by the time the
    // dialog's result is returned.
    QDialog::done(result);
}

void Form2::showErrorReport(const std::string& text) {
    // Shows a report's text as a message box with an exclamation icon and one OK button.
    m_dialogs.messageBox(this, QString::fromStdString(text),
                         QString::fromLatin1(ErrorReport::Caption), UserDialogs::Icon::Exclamation,
                         UserDialogs::Buttons::Ok);
}

void Form2::Form_MouseMove() {
    m_pointer.overBackground();
}

// The frame counts as background, as the dialog does.
void Form2::Frame1_MouseMove() {
    Form_MouseMove();
}

void Form2::pushButtonMouseMove() {
    m_pointer.overButton();
}

void Form2::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}

// Enter is handled like a move, so the pointer changes as soon as the mouse crosses into a widget.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == m_folderFrame)
            Frame1_MouseMove();
        else if (watched == m_okButton || watched == m_browseButton)
            pushButtonMouseMove();
    } else if (event->type() == QEvent::FocusIn && watched == m_folderBox) {
        // Selected once the line edit has placed its own cursor for the focus.
        QMetaObject::invokeMethod(
            this, [this] { txtBackupPath_GotFocus(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}
