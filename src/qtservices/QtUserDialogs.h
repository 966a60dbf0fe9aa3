/*
 * Declares the Qt implementation of UserDialogs. Each override opens a modal dialog over the given
 * parent widget and returns only once the user has closed it.
 */
#pragma once

#include "qtservices/UserDialogs.h"

// The platform's own dialogs, through Qt.
class QtUserDialogs : public UserDialogs {
public:
    Answer messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                      Buttons buttons) override;
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
};
