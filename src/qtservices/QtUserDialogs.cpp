/*
 * Shows UserDialogs through modal Qt dialogs. Each call opens one dialog, waits until the user
 * closes it and maps the result back to the interface's enums or strings. Message and input box
 * texts pass through shownText first, so Windows line breaks reach Qt as plain line feeds.
 */
#include "qtservices/QtUserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Texts break lines the Windows way; a lone carriage return breaks a line too.
QString shownText(QString text) {
    // CR LF is replaced before lone CRs, so it becomes one line break rather than two: "a\r\nb"
    // gives "a\nb", and "a\rb" gives "a\nb" as well.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
}

} // namespace

UserDialogs::Answer QtUserDialogs::messageBox(QWidget* parent, const QString& text,
                                              const QString& caption, Icon icon, Buttons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(shownText(text));
    // Each Icon maps to one QMessageBox icon, and each Buttons value to one set of standard
    // buttons; a new enum value needs a case in both switches.
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // exec blocks until the box is closed and returns the standard button that closed it.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Any other result counts as OK for an OK-only box and as Cancel otherwise, so a Yes/No
        // box closed some other way answers Cancel, not No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtUserDialogs::inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& defaultText) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(defaultText);
    // A cancelled dialog gives an empty string, so the caller cannot tell it from an accepted
    // empty entry.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QStringList QtUserDialogs::openFileNames(QWidget* parent, const QString& title,
                                         const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString QtUserDialogs::pickFolder(QWidget* parent, const QString& title,
                                  const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}
