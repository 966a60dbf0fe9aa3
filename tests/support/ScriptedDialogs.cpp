/*
 * Each dialog call follows the same steps. It appends what it shows to `shown`, runs the whileOpen
 * hook, then takes its answer from the front of the matching queue, falling back to a default once
 * that queue is empty.
 */
#include "support/ScriptedDialogs.h"

// Keeps only the message boxes' texts, in the order they were shown.
QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            texts << s.text;
    return texts;
}

void ScriptedDialogs::runWhileOpen() {
    if (whileOpen)
        whileOpen();
}

UserDialogs::Answer ScriptedDialogs::messageBox(QWidget*, const QString& text,
                                                const QString& caption, Icon icon,
                                                Buttons buttons) {
    shown.append({QStringLiteral("message"), text, caption, icon, buttons, {}});
    // Runs after recording, so the hook already sees this dialog in `shown`.
    runWhileOpen();
    if (!nextAnswers.empty()) {
        const Answer answer = nextAnswers.front();
        nextAnswers.pop_front();
        return answer;
    }
    // With no scripted answer left, a Yes/No question answers No and any other button set answers
    // Ok.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

QString ScriptedDialogs::inputBox(QWidget*, const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    shown.append(
        {QStringLiteral("input"), prompt, title, Icon::None, Buttons::OkCancel, defaultText});
    runWhileOpen();
    if (nextInputs.empty())
        return {};
    const QString input = nextInputs.front();
    nextInputs.pop_front();
    return input;
}

QStringList ScriptedDialogs::openFileNames(QWidget*, const QString& title, const QString& folder,
                                           const QString&) {
    // The title goes into text and the start folder into defaultText; the filter argument is not
    // recorded.
    shown.append({QStringLiteral("files"), title, {}, Icon::None, Buttons::OkCancel, folder});
    runWhileOpen();
    if (nextFiles.empty())
        return {};
    const QStringList files = nextFiles.front();
    nextFiles.pop_front();
    return files;
}

QString ScriptedDialogs::pickFolder(QWidget*, const QString& title, const QString& startFolder) {
    shown.append({QStringLiteral("folder"), title, {}, Icon::None, Buttons::OkCancel, startFolder});
    runWhileOpen();
    if (nextFolders.empty())
        return {};
    const QString folder = nextFolders.front();
    nextFolders.pop_front();
    return folder;
}
