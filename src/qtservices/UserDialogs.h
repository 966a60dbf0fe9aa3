#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every message box, input box and file or folder dialog reaches the user through this, so that
// tests can script the answers.
class UserDialogs {
public:
    enum class Icon { None, Exclamation, Information, Critical, Question };
    enum class Buttons { Ok, YesNo, OkCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserDialogs() = default;

    virtual Answer messageBox(QWidget* parent, const QString& text, const QString& caption,
                              Icon icon, Buttons buttons) = 0;
    // The typed text; an empty text when the user cancels, as an input box answers.
    virtual QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // The chosen files; empty when the user cancels.
    virtual QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter) = 0;
    // The chosen folder; empty when the user cancels.
    virtual QString pickFolder(QWidget* parent, const QString& title,
                               const QString& startFolder) = 0;
};
