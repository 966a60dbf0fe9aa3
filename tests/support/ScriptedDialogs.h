#pragma once

#include "qtservices/UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Answers the program's dialogs from a script and records what was shown. An unscripted message
// box answers OK (or No for a question), an unscripted input box cancels, an unscripted file or
// folder dialog is cancelled.
class ScriptedDialogs : public UserDialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "files", "folder"
        QString text; // the message or prompt, or the dialog's title
        QString caption;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultText; // input box default, dialog start folder
    };

    std::deque<Answer> nextAnswers;
    std::deque<QString> nextInputs;
    std::deque<QStringList> nextFiles;
    std::deque<QString> nextFolders;
    // Called while a dialog is open, as the user could act meanwhile.
    std::function<void()> whileOpen;

    QList<Shown> shown;

    QStringList messages() const;

    Answer messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                      Buttons buttons) override;
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;

private:
    void runWhileOpen();
};
